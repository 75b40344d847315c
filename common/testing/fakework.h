#pragma once

#include "runtime/work.h"

#include <QList>

#include <functional>
#include <utility>

// Runs each work and its end at once, inside start(), one piece after another.
class RunAtOnce final : public WorkRunner
{
public:
    void start(std::function<void(const ForEach &)> work, std::function<void()> done) override
    {
        work(oneAfterAnother);
        done();
    }
};

// Holds every work until the test lets it run: a load stays under way for as long as the test
// looks at what happens meanwhile.
class HeldWork final : public WorkRunner
{
public:
    void start(std::function<void(const ForEach &)> work, std::function<void()> done) override
    {
        m_held.append({ std::move(work), std::move(done) });
    }

    qsizetype held() const { return m_held.size(); }
    // Runs the first held work and its end, as the event loop would once it is done.
    void finishNext()
    {
        auto [work, done] = m_held.takeFirst();
        work(oneAfterAnother);
        done();
    }
    void finishAll()
    {
        while (!m_held.isEmpty())
            finishNext();
    }

private:
    QList<std::pair<std::function<void(const ForEach &)>, std::function<void()>>> m_held;
};
