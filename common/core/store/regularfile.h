#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// Small files the programs keep (their settings, a copy of Qt's own), read and written so that
// nothing but a regular file is ever read or replaced, and nothing waits: a FIFO, a folder or a
// device where such a file should be is left as it is.

// The bytes of the regular file at `path` when it holds at most `maxBytes`; none otherwise.
// What is there is looked at before it is opened, so that no FIFO or device is opened, and again
// once it is open, without waiting for a writer, so that a swap between the two looks can make
// it neither block nor read anything but a regular file. `kind` is then 0 when nothing is there,
// else the st_mode kind of what is (S_IFREG for a regular file).
std::optional<QByteArray> readRegularFile(const QString &path, qsizetype maxBytes, mode_t *kind);

// Makes `bytes` the whole of the file at `path`, atomically (a new file renamed over the old),
// when a regular file or nothing is there; false, changing nothing, when something else is or
// the writing fails. Makes the file's folder when it is missing, the user's alone (0700).
bool replaceRegularFile(const QString &path, const QByteArray &bytes);
