#include "store/regularfile.h"

#include "files/filenames.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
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

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes `bytes` to the new file `fd`, makes it the user's alone and syncs it; whether every
// step went through. Closes `fd` in any case.
bool writeNew(FileWrites &writes, int fd, const QByteArray &bytes, int *error)
{
    bool done = writes.makeOwnerOnly(fd) == 0;
    for (qsizetype used = 0; done && used < bytes.size();) {
        const ssize_t wrote
            = writes.write(fd, bytes.constData() + used, std::size_t(bytes.size() - used));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = ENOSPC;
            done = false;
            break;
        }
        used += wrote;
    }
    done = done && writes.sync(fd) == 0;
    if (!done)
        *error = errno;
    // A close can report a write the disk refused late (a full network file system).
    if (writes.close(fd) != 0 && done) {
        *error = errno;
        done = false;
    }
    return done;
}

} // namespace

std::optional<QByteArray> readRegularFile(
    const QString &path, qsizetype maxBytes, mode_t *kind, mode_t *permissions)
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
        if (permissions)
            *permissions = opened.st_mode & 07777;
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

int FileWrites::openNew(const char *path)
{
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
}

int FileWrites::makeOwnerOnly(int fd)
{
    return ::fchmod(fd, 0600);
}

ssize_t FileWrites::write(int fd, const char *data, size_t size)
{
    return ::write(fd, data, size);
}

int FileWrites::sync(int fd)
{
    return ::fsync(fd);
}

int FileWrites::close(int fd)
{
    return ::close(fd);
}

int FileWrites::rename(const char *from, const char *to)
{
    return ::rename(from, to);
}

bool FileWrites::lock(QLockFile &lock)
{
    return lock.tryLock(LOCK_WAIT_MS);
}

FileWrites &FileWrites::system()
{
    static FileWrites writes;
    return writes;
}

QString lockFileOf(const QString &path)
{
    return path + QLatin1String(".lock");
}

bool makeFolderOf(const QString &path)
{
    return makeFolder(QFileInfo(path).path());
}

bool replaceRegularFile(
    const QString &path, const QByteArray &bytes, FileWrites &writes, QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // A link to a file is kept: the file it leads to is the one replaced.
    const QFileInfo link(path);
    const QString target = link.isSymLink() && link.isFile() ? link.canonicalFilePath() : path;
    const std::optional<QByteArray> native = fileNameBytes(target);
    if (!native)
        return fail(QStringLiteral("its name cannot be written"));
    const mode_t kind = kindAt(*native);
    if (kind != 0 && kind != S_IFREG)
        return fail(QStringLiteral("something else is in its place"));
    if (!makeFolderOf(target))
        return fail(QStringLiteral("its folder cannot be made"));
    // Written beside it and renamed over it, so that the old file is never opened and a reader
    // sees either the old one whole or the new one whole.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        temporary
            = *native + ".new-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = writes.openNew(temporary.constData());
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(systemError(errno));
    int error = 0;
    if (!writeNew(writes, fd, bytes, &error)) {
        ::unlink(temporary.constData());
        return fail(systemError(error));
    }
    if (writes.rename(temporary.constData(), native->constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return fail(systemError(error));
    }
    // The rename itself on the disk; the file is in place whatever this says.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).path());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}
