/*
 * Looks a file up with stat, which follows links, and fills in a stamp only when a regular file
 * answers.
 */
#include "files/filestamp.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool stamp(const QByteArray &native, FileStamp *into)
{
    struct stat there
    {
    };
    if (::stat(native.constData(), &there) != 0 || !S_ISREG(there.st_mode))
        return false;
    into->size = qint64(there.st_size);
    into->modifiedNs = qint64(there.st_mtim.tv_sec) * 1'000'000'000 + there.st_mtim.tv_nsec;
    return true;
}

} // namespace

FileStamp stampOf(const QString &path)
{
    FileStamp found;
    if (path.isEmpty() || !stamp(QFile::encodeName(path), &found))
        return {};
    // A file that vanished after the stat gives an empty path here, and so an invalid stamp.
    found.canonicalPath = QFileInfo(path).canonicalFilePath();
    return found;
}
