#pragma once

class QWidget;

// For the benchmarks: with READING_AIDS_FIRST_FRAME set, "first-frame NANOSECONDS"
// (CLOCK_MONOTONIC) on standard output once `window` has painted at its maximized size; then
// with "quit" the program quits, and with "close:MILLISECONDS" it writes "closing NANOSECONDS"
// and closes the window that much later.
void reportFirstFrameIfAsked(QWidget *window);
