#include "textfileloader.h"

#include "filechooser.h"
#include "prefault.h"
#include "textdecoding.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name the user chose, as short as it can be while still telling which file it was.
QString shownName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

LoadResult failure(const char *sentence, const QString &path, const QString &why)
{
    return LoadResult::failed(QString::fromUtf8(sentence).arg(shownName(path), why));
}

LoadResult refuseKind(const QString &path, mode_t mode)
{
    if (S_ISDIR(mode))
        return failure(
            "Cannot open \u201c%1\u201d: %2.", path, QStringLiteral("it is a folder, not a file"));
    return failure(
        "Cannot open \u201c%1\u201d: %2.", path, QStringLiteral("it is not a regular file"));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads to the end of the file, however its size changes meanwhile. Returns 0 or an errno.
int readAll(int fd, qsizetype expected, QByteArray &bytes)
{
    // Room for the file and a byte more, which tells whether it has grown. Made to measure:
    // resize() would round the room up to a power of two, up to twice the file's size.
    bytes = QByteArray(std::max<qsizetype>(expected, 0) + 1, Qt::Uninitialized);
    prefault(bytes.data(), bytes.size());
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() + std::max<qsizetype>(bytes.size() / 2, 4096));
        const ssize_t got = ::read(fd, bytes.data() + used, std::size_t(bytes.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        used += got;
    }
    bytes.resize(used);
    return 0;
}

} // namespace

LoadResult readTextFile(const QString &path)
{
    if (path.isEmpty())
        return LoadResult::failed(QStringLiteral("No file was chosen."));
    const QByteArray native = QFile::encodeName(path);

    // Look before opening: opening a device can have effects of its own (a tape rewinds, a
    // terminal becomes ours), and a FIFO without a writer would block.
    struct stat before
    {
    };
    if (::stat(native.constData(), &before) != 0)
        return failure("Cannot open \u201c%1\u201d: %2.", path, reason(errno));
    if (!S_ISREG(before.st_mode))
        return refuseKind(path, before.st_mode);

    const FileDescriptor file(
        ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        return failure("Cannot open \u201c%1\u201d: %2.", path, reason(errno));
    // The name may have been pointed elsewhere between the look and the open.
    struct stat opened
    {
    };
    if (::fstat(file.get(), &opened) != 0)
        return failure("Cannot read \u201c%1\u201d: %2.", path, reason(errno));
    if (!S_ISREG(opened.st_mode))
        return refuseKind(path, opened.st_mode);

    try {
        QByteArray bytes;
        if (const int error = readAll(file.get(), qsizetype(opened.st_size), bytes))
            return failure("Cannot read \u201c%1\u201d: %2.", path, reason(error));
        return LoadResult::loaded(decodeText(bytes));
    } catch (const std::bad_alloc &) {
        return notEnoughMemoryFor(path);
    }
}

LoadResult notEnoughMemoryFor(const QString &path)
{
    return failure("Cannot load \u201c%1\u201d: %2.", path,
        QStringLiteral("there is not enough memory for a file this large"));
}

LoadResult loadTextFile(FileChooser &chooser)
{
    const OpenDialogSettings settings;
    chooser.setDialogTitle(settings.title);
    chooser.setDefaultExt(settings.defaultExt);
    chooser.setFilter(settings.filter);
    chooser.setFileName(settings.fileName);
    if (!chooser.showOpen())
        return LoadResult::cancelled();
    return readTextFile(chooser.fileName());
}
