#pragma once

#include <QString>

// What a loaded file is known by when its reader's place is looked for again: where it really is
// (its canonical path, links resolved), its size and the time it was last changed, as they were
// when it was read. A file changed since has another stamp.
struct FileStamp
{
    QString canonicalPath; // as fileNameFromBytes() has the system's name
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch

    bool isValid() const { return !canonicalPath.isEmpty(); }
    bool operator==(const FileStamp &) const = default;
};

// The stamp of the regular file at `path`, or an invalid one when there is none there. It only
// looks at the file's name and its details, never opening it, so it may run on any thread.
FileStamp stampOf(const QString &path);
