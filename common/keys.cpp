/*
 * Binds a button's shortcut and writes its tooltip.
 */
#include "keys.h"

#include <QAbstractButton>

void giveKey(QAbstractButton *button, const QKeySequence &key)
{
    // Set the text beforehand: a later setText() overwrites or clears this shortcut.
    button->setShortcut(key);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(
        button->text().trimmed(), key.toString(QKeySequence::NativeText)));
}
