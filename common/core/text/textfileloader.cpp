#include "text/textfileloader.h"

#include "files/filechooser.h"
#include "files/filedescriptor.h"
#include "files/filenames.h"
#include "text/textdecoding.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

LoadResult failure(const char *sentence, const QString &path, const QString &why)
{
    return LoadResult::failed(QString::fromUtf8(sentence).arg(shownFileName(path), why));
}

LoadResult refuseKind(const QString &path, mode_t mode)
{
    if (S_ISDIR(mode))
        return failure(
            "Cannot open \u201c%1\u201d: %2.", path, QStringLiteral("it is a folder, not a file"));
    return failure(
        "Cannot open \u201c%1\u201d: %2.", path, QStringLiteral("it is not a regular file"));
}

// -1 with errno set on failure. `cancel` is looked at before every read (ECANCELED), so a file
// that comes slowly is let go within a read.
qsizetype readInto(
    const FileCalls &calls, int fd, char *to, qsizetype room, const CancelFlag &cancel)
{
    qsizetype used = 0;
    while (used < room) {
        if (cancel.load(std::memory_order_relaxed)) {
            errno = ECANCELED;
            return -1;
        }
        // A few megabytes a call: a slow disk gives a block of tens in a good part of a second.
        const ssize_t got
            = calls.read(fd, to + used, std::size_t(std::min<qsizetype>(room - used, 4 << 20)));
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

// The whole text in one string, with room for all the file's bytes as they come.
class WholeText final : public TextSink
{
public:
    void sizeHint(qsizetype bytes) override { m_text = QString(bytes, Qt::Uninitialized); }
    QChar *spaceFor(qsizetype units) override
    {
        // No text has more UTF-16 units than bytes; a file with no size gets room as it needs it.
        if (m_text.size() - m_used < units)
            m_text.resize(m_used + std::max(units, m_text.size() / 2));
        return m_text.data() + m_used;
    }
    void commit(qsizetype units, bool) override { m_used += units; }

    QString take()
    {
        m_text.truncate(m_used);
        return std::move(m_text);
    }

private:
    QString m_text; // room that stays unused is never touched, and so never becomes resident
    qsizetype m_used = 0;
};

// What reading the blocks came to, beside 0 or an errno.
constexpr int kChanged = -1;
constexpr int kTooLong = -2;

// Up to the size fstat told (a file of /sys gives fewer), or with none (/proc) to the end but no
// further than UNSIZED_TEXT_LIMIT_BYTES. The file is looked at after every block, so one that
// changed meanwhile is let go. Returns 0, an errno, kChanged or kTooLong.
int readAndDecodeBlocks(const FileCalls &calls, int fd, const QByteArray &native,
    const struct stat &opened, TextSink &sink, const CancelFlag &cancel,
    const ParallelFor &parallelFor, qsizetype blockBytes)
{
    const qsizetype size = qsizetype(opened.st_size);
    TextDecoder decoder;
    // One byte past the limit tells a file that goes on past it from one that ends there.
    qsizetype left = size > 0 ? size : UNSIZED_TEXT_LIMIT_BYTES + 1;
    QByteArray block(std::min(left, blockBytes) + 4, Qt::Uninitialized);
    for (;;) {
        // The bytes the last block could not decode yet come first.
        const QByteArrayView carried = decoder.carried();
        if (!carried.isEmpty())
            std::memcpy(block.data(), carried.data(), std::size_t(carried.size()));
        // Whole pages at a time: some files of /proc are read only in pieces of eight bytes.
        const qsizetype wanted = std::min(left, blockBytes);
        const qsizetype got = readInto(calls, fd, block.data() + carried.size(), wanted, cancel);
        if (got < 0)
            return errno;
        left -= got;
        if (size == 0 && left == 0)
            return kTooLong;
        const bool last = got < wanted || left == 0;
        const qsizetype bytes = carried.size() + got;
        const qsizetype units = decoder.decode(
            QByteArrayView(block.constData(), bytes), last, sink.spaceFor(bytes), parallelFor);
        sink.commit(units, last);
        if (!stillAsOpened(calls, fd, native, opened))
            return kChanged;
        if (last)
            return 0;
    }
}

// Opens the regular file at `path`, one that names a file (see readTextFile), without blocking,
// or says why not.
LoadResult openRegularFile(const FileCalls &calls, const QString &path, const QByteArray &native,
    int *fd, struct stat *opened)
{
    // Look before opening: opening a device can have effects of its own (a tape rewinds, a
    // terminal becomes ours), and a FIFO without a writer would block.
    struct stat before
    {
    };
    if (calls.lookAt(native.constData(), &before) != 0)
        return LoadResult::failed(cannotOpenMessage(path, errno));
    if (!S_ISREG(before.st_mode))
        return refuseKind(path, before.st_mode);

    *fd = calls.open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (*fd < 0)
        return LoadResult::failed(cannotOpenMessage(path, errno));
    // The name may have been pointed elsewhere between the look and the open.
    if (calls.detailsOf(*fd, opened) != 0)
        return failure("Cannot read \u201c%1\u201d: %2.", path, reason(errno));
    if (!S_ISREG(opened->st_mode))
        return refuseKind(path, opened->st_mode);
    return LoadResult::loaded({});
}

} // namespace

LoadResult readTextFileInto(const QString &path, TextSink &sink, const CancelFlag &cancel,
    const ParallelFor &parallelFor, qsizetype blockBytes, const FileCalls &calls)
{
    if (path.isEmpty())
        return LoadResult::failed(QStringLiteral("No file was chosen."));
    // A NUL would end the name the system reads early, and name another file.
    if (const QString why = whyNoFileIsNamed(path); !why.isEmpty())
        return failure("Cannot open \u201c%1\u201d: %2.", path, why);
    const QByteArray native = fileNameBytes(path).value_or(QByteArray());
    int fd = -1;
    struct stat details
    {
    };
    LoadResult opened = openRegularFile(calls, path, native, &fd, &details);
    const FileDescriptor file(fd);
    if (!opened.isLoaded())
        return opened;
    try {
        sink.sizeHint(qsizetype(details.st_size));
        const int error = readAndDecodeBlocks(calls, file.get(), native, details, sink, cancel,
            parallelFor, std::max<qsizetype>(blockBytes, 8));
        // A cancel seen by the sink alone, in the last block, is a cancel too.
        if (error == ECANCELED || cancel.load(std::memory_order_relaxed))
            return LoadResult::cancelled();
        if (error == kChanged)
            return LoadResult::failed(changedWhileReadMessage(path));
        if (error == kTooLong)
            return failure("Cannot load \u201c%1\u201d: %2.", path,
                QStringLiteral("it tells no size and goes on past %1 MB, the most read of such a "
                               "file")
                    .arg(UNSIZED_TEXT_LIMIT_BYTES >> 20));
        if (error)
            return failure("Cannot read \u201c%1\u201d: %2.", path, reason(error));
        return LoadResult::loaded({});
    } catch (const std::bad_alloc &) {
        return notEnoughMemoryFor(path);
    }
}

LoadResult readTextFile(const QString &path)
{
    const CancelFlag wanted = false;
    return readTextFile(path, wanted, oneAfterAnother);
}

LoadResult readTextFile(
    const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor)
{
    return readTextFile(path, cancel, parallelFor, systemFileCalls());
}

LoadResult readTextFile(const QString &path, const CancelFlag &cancel,
    const ParallelFor &parallelFor, const FileCalls &calls)
{
    try {
        WholeText whole;
        LoadResult result
            = readTextFileInto(path, whole, cancel, parallelFor, READ_BLOCK_BYTES, calls);
        return result.isLoaded() ? LoadResult::loaded(whole.take()) : result;
    } catch (const std::bad_alloc &) {
        return notEnoughMemoryFor(path);
    }
}

int FileCalls::lookAt(const char *name, struct stat *details) const
{
    return ::stat(name, details);
}

int FileCalls::open(const char *name, int flags) const
{
    return ::open(name, flags);
}

int FileCalls::detailsOf(int fd, struct stat *details) const
{
    return ::fstat(fd, details);
}

ssize_t FileCalls::read(int fd, char *to, std::size_t bytes) const
{
    return ::read(fd, to, bytes);
}

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

bool stillAsOpened(
    const FileCalls &calls, int fd, const QByteArray &native, const struct stat &opened)
{
    struct stat now
    {
    };
    if (calls.detailsOf(fd, &now) != 0 || !sameFile(now, opened))
        return false;
    return calls.lookAt(native.constData(), &now) == 0 && sameFile(now, opened);
}

const FileCalls &systemFileCalls()
{
    static const FileCalls system;
    return system;
}

QString changedWhileReadMessage(const QString &path)
{
    return QStringLiteral("\u201c%1\u201d changed while it was read.").arg(shownFileName(path));
}

LoadResult brokenLoadOf(const QString &path)
{
    return failure("Cannot load \u201c%1\u201d: %2.", path,
        QStringLiteral("the reading of it failed on an error of this program's"));
}

QString cannotOpenMessage(const QString &path, int error)
{
    return QStringLiteral("Cannot open \u201c%1\u201d: %2.")
        .arg(shownFileName(path), reason(error));
}

LoadResult notEnoughMemoryFor(const QString &path)
{
    return failure("Cannot load \u201c%1\u201d: %2.", path,
        QStringLiteral("there is not enough memory for a file this large"));
}

std::optional<QString> chooseTextFile(FileChooser &chooser)
{
    const OpenDialogSettings settings;
    chooser.setDialogTitle(settings.title);
    chooser.setDefaultExt(settings.defaultExt);
    chooser.setFilter(settings.filter);
    chooser.setFileName(settings.fileName);
    if (!chooser.showOpen())
        return std::nullopt;
    return chooser.fileName();
}
