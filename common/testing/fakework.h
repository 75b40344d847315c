#pragma once

#include "runtime/work.h"

#include <QList>

#include <functional>
#include <utility>

// Runs each work and its end at once, inside start(), one piece after another.
class RunAtOnce final : public WorkRunner
{
public:
    void start(std::function<void(const ParallelFor &)> work, std::function<void()> done) override
    {
        work(oneAfterAnother);
        done();
    }
};

// Holds every work until the test lets it run, and then its end until the test lets that come: a
// load stays under way for as long as the test looks at what happens meanwhile, and a work done
// may wait with its end queued, as on the event loop of a busy window.
class HeldWork final : public WorkRunner
{
public:
    void start(std::function<void(const ParallelFor &)> work, std::function<void()> done) override
    {
        m_held.append({ std::move(work), std::move(done) });
    }

    // Works not yet run, and ends not yet come (of works run or not).
    qsizetype held() const { return m_held.size() + m_ran.size(); }
    qsizetype unrun() const { return m_held.size(); }
    // Runs the first held work, its pieces through `parallelFor`; its end waits for deliverNext().
    void runNext(const ParallelFor &parallelFor = oneAfterAnother)
    {
        auto [work, done] = m_held.takeFirst();
        work(parallelFor);
        m_ran.append(std::move(done));
    }
    // The end of the first work that has run, as the event loop would hand it on.
    void deliverNext() { m_ran.takeFirst()(); }
    // Runs the first held work and its end, as the event loop would once it is done.
    void finishNext(const ParallelFor &parallelFor = oneAfterAnother)
    {
        if (m_ran.isEmpty())
            runNext(parallelFor);
        deliverNext();
    }
    void finishAll()
    {
        while (!m_ran.isEmpty())
            deliverNext();
        while (!m_held.isEmpty())
            finishNext();
    }

private:
    QList<std::pair<std::function<void(const ParallelFor &)>, std::function<void()>>> m_held;
    QList<std::function<void()>> m_ran;
};
