#pragma once

#include <QKeySequence>

class QAbstractButton;

// Gives `button` a key that works anywhere in its window (and not while a dialog is up over
// it): the key presses the button, which shows itself pressed for a moment and then acts as if
// clicked. The button's tooltip names the key, as in "Start (F5)"; screen readers learn the key
// both as the button's key binding and from the tooltip, which is its description.
void giveKey(QAbstractButton *button, const QKeySequence &key);
