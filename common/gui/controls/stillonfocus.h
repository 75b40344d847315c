#pragma once

class QWidget;

// Keeps `box`'s text as it is when the keyboard's focus comes to it: a box reached with Tab,
// Shift+Tab or a shortcut would otherwise select all its text and scroll to its end, moving
// the text the reader is reading.
void keepStillOnFocus(QWidget *box);
