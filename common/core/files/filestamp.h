#pragma once

#include <QString>
#include <QStringView>

// A loaded file as it was when read: a file changed since has another stamp.
struct FileStamp
{
    QString canonicalPath; // as fileNameFromBytes() has the system's name
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch

    bool isValid() const { return !canonicalPath.isEmpty(); }
    bool operator==(const FileStamp &) const = default;
};

// Invalid for no regular file there. Never opens it.
FileStamp stampOf(const QString &path);

// Of a text from no file, known by its digest: canonicalPath is a line feed and the digest, which
// no path begins with. Reads the whole text, so it belongs off the window's thread.
FileStamp stampOfText(QStringView text);
