#pragma once

#include <QString>
#include <QStringView>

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

// The stamp of a text that came from no file (the clipboard's, a drop's, the standard input's),
// which is known by a digest of the text itself: the same text has the same stamp wherever it
// came from. Its canonicalPath is no path but a line feed and the digest, where every canonical
// path begins with a slash. Reads the whole text, so it belongs off the window's thread.
FileStamp stampOfText(QStringView text);
