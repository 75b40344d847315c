#pragma once

#include "text/textfileloader.h"

// Loads that leave the windows answering. A file's work (see ReadRunner) runs on a thread of its
// own while the main thread goes on with its event loop: the windows repaint (the file dialog is
// gone from the screen at once) and timers tick, while the user's input waits until the text is
// in place and the controllers see it in the order it came, as they would after a load on the
// main thread. From the start of the read until the program is back in its event loop, with the
// text in place, the pointer shows that the program is busy.
class WindowedReading final : public ReadRunner
{
public:
    void run(const std::function<void()> &work) override;
};

// Has every later load of this program read as WindowedReading does. A window calls it when it
// is made; calling it again changes nothing.
void readFilesOffTheMainThread();
