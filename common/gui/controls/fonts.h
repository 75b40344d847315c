#pragma once

#include <QFont>
#include <QStringList>

// "MS Sans Serif" where the machine has it, else the closest sans faces Debian ships, in the
// order of how well their widths match it.
QStringList sansSerifFamilies();
QFont sansSerifFont(qreal points, bool bold, bool italic = false);

// How many UTF-16 units of a line a one-line box `width` pixels wide in `font` needs to be given
// to be full: twice as many as there is room for of the font's narrowest printable character,
// which leaves room for accents and the odd narrower character. A box lays out and paints all
// it is given, so what lies past its right edge would cost without ever being seen.
int oneLineCapacity(const QFont &font, qreal width);
