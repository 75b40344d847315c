#pragma once

#include <QFont>
#include <QStringList>

// "MS Sans Serif" where the machine has it, else the closest sans faces Debian ships, in the
// order of how well their widths match it.
QStringList sansSerifFamilies();
QFont sansSerifFont(qreal points, bool bold, bool italic = false);

// UTF-16 units that fill a one-line box: twice as many as it has room for of the font's
// narrowest character, for accents. A box lays out all it is given, seen or not.
int oneLineCapacity(const QFont &font, qreal width);
