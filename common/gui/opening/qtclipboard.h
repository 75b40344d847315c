#pragma once

#include "files/offeredtext.h"

// The desktop's clipboard, as the windows read it with Ctrl+Shift+V. Qt asks the program that
// holds the clipboard and waits up to five seconds for its answer, on the window's thread; on
// X11 the owner is first asked on a connection of our own, and one that gives no answer within
// ANSWER_MS is taken for one that never will, and is not asked through Qt.
class QtClipboard final : public Clipboard
{
public:
    static constexpr int ANSWER_MS = 1000;

    OfferedText text() override;
};
