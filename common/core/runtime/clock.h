#pragma once

#include <QElapsedTimer>

// A monotonic clock: it never goes back and knows nothing of midnight or of changes to the
// system time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 nanoseconds() const = 0;
};

class MonotonicClock final : public Clock
{
public:
    MonotonicClock() { m_timer.start(); }
    qint64 nanoseconds() const override { return m_timer.nsecsElapsed(); }

private:
    QElapsedTimer m_timer;
};
