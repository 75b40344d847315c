#pragma once

class QWidget;

// A box reached with Tab or a shortcut would otherwise select all its text and scroll to its end,
// moving what the reader is reading.
void keepStillOnFocus(QWidget *box);
