#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// File names as the system keeps them, bytes, and as the programs hold them, text. Qt reads a
// name as UTF-8 and turns every byte that is not into U+FFFD, after which the file cannot be
// named again. Here each such byte b becomes the lone surrogate U+DC00 + b instead (U+DC80 to
// U+DCFF, which no UTF-8 can give), and encoding gives the byte back: every name the system can
// hold comes back byte for byte.

// The name the system's bytes spell: UTF-8, each byte of no UTF-8 character as its surrogate.
QString fileNameFromBytes(QByteArrayView bytes);

// The bytes that name `name` to the system, for open() and stat(): UTF-8, each byte's surrogate
// as the byte. None when no file can be named so: a NUL in it (the system would read the name
// only up to there, and open another file), or a lone surrogate that stands for no byte.
std::optional<QByteArray> fileNameBytes(const QString &name);

// Why no file can be named `name`, worded for a person; empty when one can.
QString whyNoFileIsNamed(const QString &name);

// `name` for a person to read: each byte of no UTF-8 character as \xHH, a NUL as \0, any other
// lone surrogate as \uHHHH.
QString readableFileName(const QString &name);

// The file at `path` as the programs name it to a person: as short as it can be while still
// telling which file it was (its name without the folders), and readable whatever bytes it holds.
QString shownFileName(const QString &path);
