#include "text/textfileloader.h"

#include "files/filechooser.h"
#include "files/filenames.h"
#include "text/prefault.h"
#include "text/textdecoding.h"

#include <QByteArray>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name the user chose, as short as it can be while still telling which file it was, and
// readable whatever bytes it holds.
QString shownName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return readableFileName(name.isEmpty() ? path : name);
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

// Reads into `bytes` from `used` up to its end or the file's, whichever comes first; returns the
// bytes then held, or -1 with errno set.
qsizetype readInto(int fd, QByteArray &bytes, qsizetype used)
{
    while (used < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + used, std::size_t(bytes.size() - used));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        used += got;
    }
    return used;
}

// Reads what the file held when it was opened: its `size` bytes, as fstat told, or fewer if it
// has shrunk. A file that grows meanwhile is not followed, however fast it grows. Returns 0 or an
// errno.
int readAll(int fd, qsizetype size, QByteArray &bytes)
{
    if (size > 0) {
        // Made to measure: resize() would round the room up to a power of two, up to twice the
        // file's size.
        bytes = QByteArray(size, Qt::Uninitialized);
        prefault(bytes.data(), bytes.size());
        const qsizetype used = readInto(fd, bytes, 0);
        if (used < 0)
            return errno;
        bytes.truncate(used);
        return 0;
    }
    // No size, as the files of /proc have: to its end, in room grown by half at a time and kept
    // to whole pages, since some of them are read only in pieces of eight bytes. A file that
    // never ends runs out of memory as a file too large would, and is refused the same way.
    constexpr qsizetype kPage = 4096;
    bytes = QByteArray(16 * kPage, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        used = readInto(fd, bytes, used);
        if (used < 0)
            return errno;
        if (used < bytes.size())
            break;
        bytes.resize((bytes.size() + bytes.size() / 2) / kPage * kPage);
    }
    bytes.truncate(used);
    return 0;
}

std::function<void()> g_betweenLookAndOpen;

// `path` is one that names a file (see readTextFile).
LoadResult readAndDecode(const QString &path)
{
    const QByteArray native = fileNameBytes(path).value_or(QByteArray());

    // Look before opening: opening a device can have effects of its own (a tape rewinds, a
    // terminal becomes ours), and a FIFO without a writer would block.
    struct stat before
    {
    };
    if (::stat(native.constData(), &before) != 0)
        return LoadResult::failed(cannotOpenMessage(path, errno));
    if (!S_ISREG(before.st_mode))
        return refuseKind(path, before.st_mode);

    if (g_betweenLookAndOpen)
        g_betweenLookAndOpen();
    const FileDescriptor file(
        ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        return LoadResult::failed(cannotOpenMessage(path, errno));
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

std::atomic<ReadRunner *> g_readRunner = nullptr;

} // namespace

ReadRunner *setReadRunner(ReadRunner *runner)
{
    return g_readRunner.exchange(runner);
}

LoadResult readTextFile(const QString &path)
{
    if (path.isEmpty())
        return LoadResult::failed(QStringLiteral("No file was chosen."));
    // A NUL would end the name the system reads early, and name another file.
    if (const QString why = whyNoFileIsNamed(path); !why.isEmpty())
        return failure("Cannot open \u201c%1\u201d: %2.", path, why);
    ReadRunner *const runner = g_readRunner.load();
    if (!runner)
        return readAndDecode(path);
    std::optional<LoadResult> result;
    runner->run([&result, &path] { result = readAndDecode(path); });
    return std::move(*result);
}

void setBetweenLookAndOpen(std::function<void()> hook)
{
    g_betweenLookAndOpen = std::move(hook);
}

QString cannotOpenMessage(const QString &path, int error)
{
    return QStringLiteral("Cannot open \u201c%1\u201d: %2.").arg(shownName(path), reason(error));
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
