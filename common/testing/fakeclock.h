#pragma once

#include "runtime/clock.h"

// A clock that moves only when the test says so.
class FakeClock final : public Clock
{
public:
    qint64 now = 0;
    void advanceMs(qint64 ms) { now += ms * 1'000'000; }
    qint64 nanoseconds() const override { return now; }
};
