#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

// Looked at by work every few megabytes: once set, the work stops and its outcome is thrown away.
using CancelFlag = std::atomic<bool>;

// Runs job(i) for every i in [0, count), in any order and on any threads, and returns once all
// have run.
using ParallelFor = std::function<void(qsizetype count, const std::function<void(qsizetype)> &job)>;

inline void oneAfterAnother(qsizetype count, const std::function<void(qsizetype)> &job)
{
    for (qsizetype i = 0; i < count; ++i)
        job(i);
}

// Jobs not begun when `cancel` is set are let go, so a long walk ends within a piece of it.
inline ParallelFor cancellable(const ParallelFor &parallelFor, const CancelFlag &cancel)
{
    return [&parallelFor, &cancel](qsizetype count, const std::function<void(qsizetype)> &job) {
        parallelFor(count, [&](qsizetype i) {
            if (!cancel.load(std::memory_order_relaxed))
                job(i);
        });
    };
}

// How a controller has its loads run off the window's thread (tests run them at once, or hold
// them until told).
class WorkRunner
{
public:
    virtual ~WorkRunner() = default;

    // Returns at once; `done` comes later from the caller's event loop, whatever the work throws.
    // Works run one at a time in order, so a load replaced by another has ended before the next
    // begins.
    virtual void start(std::function<void(const ParallelFor &)> work, std::function<void()> done)
        = 0;
};
