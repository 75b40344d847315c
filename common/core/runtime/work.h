#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

// What a piece of work looks at, every few megabytes, to know that it is no longer wanted: it
// then stops where it is and its outcome is thrown away.
using CancelFlag = std::atomic<bool>;

// Runs job(i) for every i in [0, count) and returns once all have run, in any order and on any
// threads. The jobs share nothing but what they are given.
using ParallelFor = std::function<void(qsizetype count, const std::function<void(qsizetype)> &job)>;

// One job after another, on the calling thread.
inline void oneAfterAnother(qsizetype count, const std::function<void(qsizetype)> &job)
{
    for (qsizetype i = 0; i < count; ++i)
        job(i);
}

// `parallelFor` with every job that has not begun when `cancel` is set let go: a long walk through
// pieces ends within a piece of its cancel, and what it made is then only to be thrown away.
inline ParallelFor cancellable(const ParallelFor &parallelFor, const CancelFlag &cancel)
{
    return [&parallelFor, &cancel](qsizetype count, const std::function<void(qsizetype)> &job) {
        parallelFor(count, [&](qsizetype i) {
            if (!cancel.load(std::memory_order_relaxed))
                job(i);
        });
    };
}

// How a controller has its loads run off the window's thread. The window gives it one that uses
// the machine's cores; tests give one that runs the work at once, or holds it until told.
class WorkRunner
{
public:
    virtual ~WorkRunner() = default;

    // Runs `work` and then, on the thread that called start and from its event loop, `done`.
    // Returns at once. Works run one at a time, in the order they were started, so that a load
    // replaced by another has ended before the next begins. `work` is handed the way to spread
    // its pieces over the cores. `done` comes whatever the work throws, which the work should catch
    // itself to tell what it was.
    virtual void start(std::function<void(const ParallelFor &)> work, std::function<void()> done)
        = 0;
};
