#pragma once

#include "files/offeredtext.h"

// Qt waits up to five seconds on the window's thread for the clipboard's owner; on X11 it is
// first asked on a connection of our own, and one silent for ANSWER_MS is not asked through Qt.
class QtClipboard final : public Clipboard
{
public:
    static constexpr int ANSWER_MS = 1000;

    OfferedText text() override;
};
