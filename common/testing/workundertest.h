#pragma once

#include "opening/threadedwork.h"
#include "runtime/work.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The work runner a window under test is given: the window's own kind (ThreadedWork), with a hook
// run around each work on its thread: to hold a load for as long as a test looks at the window,
// or to read as another user.
class WorkUnderTest final : public WorkRunner
{
public:
    // Runs the work it is given, on the work's thread; unset, the work just runs.
    std::function<void(const std::function<void()> &work)> around;

    // How many times the works walked through pieces (each block decoded, each indexing), and
    // how many works have come to their end, on their thread: a work that sees its cancel at
    // once walks through none.
    std::atomic<int> walks = 0;
    std::atomic<int> ended = 0;

    void start(std::function<void(const ParallelFor &)> work, std::function<void()> done) override
    {
        m_threads.start(
            [this, around = around, work = std::move(work)](const ParallelFor &parallelFor) {
                const ParallelFor counted
                    = [&](qsizetype count, const std::function<void(qsizetype)> &job) {
                          ++walks;
                          parallelFor(count, job);
                      };
                if (around)
                    around([&] { work(counted); });
                else
                    work(counted);
                ++ended;
            },
            std::move(done));
    }

private:
    ThreadedWork m_threads;
};

// A gate the works wait at until the test opens it, at the latest when the gate goes: a load
// then stays under way, never ending on its own, while the test looks.
class Gate
{
public:
    // Opens, and waits until every work has gone through: a work that was let go but had not
    // yet left would otherwise wake into a gate that is no more.
    ~Gate()
    {
        std::unique_lock lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_waiting == 0; });
    }

    // As WorkUnderTest::around: waits until the gate is open, then runs the work.
    std::function<void(const std::function<void()> &)> holding()
    {
        return [this](const std::function<void()> &work) {
            {
                std::unique_lock lock(m_mutex);
                ++m_waiting;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_open; });
                --m_waiting;
                m_changed.notify_all();
            }
            work();
        };
    }

    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    // Whether a work waits at the gate now.
    bool holds() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
};
