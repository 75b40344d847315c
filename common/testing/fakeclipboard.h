#pragma once

#include "files/offeredtext.h"

// A clipboard that holds what the test puts there, and counts how often it was read.
class FakeClipboard final : public Clipboard
{
public:
    OfferedText held;
    int reads = 0;

    OfferedText text() override
    {
        ++reads;
        return held;
    }
};
