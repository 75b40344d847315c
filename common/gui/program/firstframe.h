#pragma once

class QWidget;

// For measuring start-up from outside: when the environment variable READING_AIDS_FIRST_FRAME
// is set, the program writes "first-frame NANOSECONDS" (CLOCK_MONOTONIC) to standard output as
// soon as `window` has painted its first frame at its maximized size, and with the value "quit"
// it then quits. With "close:MILLISECONDS" it closes the window that long after the first frame,
// as the reader's Ctrl+Q does, and writes "closing NANOSECONDS" just before: how long the process
// outlives its window is then measured from outside. Unset, this costs one look at the
// environment and nothing afterwards.
void reportFirstFrameIfAsked(QWidget *window);
