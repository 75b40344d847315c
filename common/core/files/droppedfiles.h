#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The first that names a file on this computer; empty for none.
QString firstLocalFile(const QList<QUrl> &urls);

QString nothingToOpenIn(const QList<QUrl> &urls);
