#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Qt turns every byte of a name that is not UTF-8 into U+FFFD, after which the file cannot be
// named again. Here such a byte b becomes the lone surrogate U+DC00 + b, which no UTF-8 gives,
// so every name the system can hold comes back byte for byte.
QString fileNameFromBytes(QByteArrayView bytes);

// None for a NUL (the system would read the name only up to there, and open another file) or a
// lone surrogate that stands for no byte.
std::optional<QByteArray> fileNameBytes(const QString &name);

// Empty when a file can be named so.
QString whyNoFileIsNamed(const QString &name);

// A byte of no UTF-8 character as \xHH, a NUL as \0, any other lone surrogate as \uHHHH.
QString readableFileName(const QString &name);

// Without the folders, readable whatever bytes it holds.
QString shownFileName(const QString &path);
