#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// What a drop on a window opens: the first of the dropped addresses that names a file on this
// computer, as fileNameFromBytes names it; the rest are left alone. An empty string when none
// does.
QString firstLocalFile(const QList<QUrl> &urls);

// Tells the user why a drop with no file of this computer in it opened nothing.
QString nothingToOpenIn(const QList<QUrl> &urls);
