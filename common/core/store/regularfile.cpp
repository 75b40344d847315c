#include "store/regularfile.h"

#include "files/filenames.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The st_mode kind of what is at `native`, following links: 0 when nothing is there (or a link
// to nothing, which a write then creates), S_IFMT when what is there cannot be told.
mode_t kindAt(const QByteArray &native)
{
    struct stat there
    {
    };
    if (::stat(native.constData(), &there) == 0)
        return there.st_mode & S_IFMT;
    return errno == ENOENT ? 0 : S_IFMT;
}

// Makes the folder `path` and those it is in, each that is missing the user's alone, as the
// desktop's rules for settings and state ask; whether it is there now.
bool makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent == path || !makeFolder(parent))
        return false;
    const std::optional<QByteArray> native = fileNameBytes(path);
    return native
        && (::mkdir(native->constData(), 0700) == 0
            || (errno == EEXIST && QFileInfo(path).isDir()));
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qsizetype maxBytes, mode_t *kind)
{
    *kind = 0;
    const std::optional<QByteArray> native = fileNameBytes(path);
    if (!native)
        return std::nullopt;
    *kind = kindAt(*native);
    if (*kind != S_IFREG)
        return std::nullopt;
    const int fd = ::open(native->constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            *kind = 0;
        return std::nullopt;
    }
    std::optional<QByteArray> bytes;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) == 0) {
        *kind = opened.st_mode & S_IFMT;
        if (S_ISREG(opened.st_mode) && opened.st_size <= maxBytes) {
            bytes.emplace(qsizetype(opened.st_size), Qt::Uninitialized);
            qsizetype used = 0;
            while (used < bytes->size()) {
                const ssize_t got
                    = ::read(fd, bytes->data() + used, std::size_t(bytes->size() - used));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    bytes.reset();
                if (got <= 0)
                    break;
                used += got;
            }
            if (bytes)
                bytes->truncate(used);
        }
    }
    ::close(fd);
    return bytes;
}

bool replaceRegularFile(const QString &path, const QByteArray &bytes)
{
    const std::optional<QByteArray> native = fileNameBytes(path);
    if (!native)
        return false;
    const mode_t kind = kindAt(*native);
    if (kind != 0 && kind != S_IFREG)
        return false;
    if (!makeFolder(QFileInfo(path).path()))
        return false;
    // Renamed over what is there, which is never opened.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
