#include "formats/formattext.h"

#include "files/filedescriptor.h"
#include "files/filenames.h"
#include "formats/epubtext.h"
#include "formats/htmltext.h"
#include "formats/markdowntext.h"
#include "formats/officetext.h"
#include "formats/pdftext.h"
#include "formats/ziparchive.h"
#include "text/textdecoding.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString extensionOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

bool isZip(QByteArrayView firstBytes)
{
    return firstBytes.startsWith("PK\x03\x04");
}

bool isPdf(QByteArrayView firstBytes)
{
    // Readers take the header anywhere near the start, after a few bytes of other matter.
    return firstBytes.first(std::min(firstBytes.size(), FORMAT_SIGNATURE_BYTES)).contains("%PDF-");
}

// The whole text refused when it is longer than the loader takes of a file without a size.
LoadResult limited(LoadResult result)
{
    if (result.isLoaded()
        && result.text().size() > UNSIZED_TEXT_LIMIT_BYTES / qsizetype(sizeof(QChar)))
        return LoadResult::failed(QStringLiteral("its text is longer than %1 MB, the most read of "
                                                 "a document")
                                      .arg(UNSIZED_TEXT_LIMIT_BYTES >> 20));
    return result;
}

// The front end of `format` on bytes held in memory; a failure's message is the reason alone.
LoadResult textOfMemory(TextFormat format, const QByteArray &bytes, const CancelFlag &cancel)
{
    switch (format) {
    case TextFormat::Html:
        return htmlText(bytes, cancel);
    case TextFormat::Markdown:
        return markdownText(bytes, cancel);
    case TextFormat::Plain:
        return LoadResult::loaded(decodeText(bytes));
    default:
        return LoadResult::failed(QStringLiteral("it is not a text that can be read from memory"));
    }
}

// Opens the regular file at `path` without blocking, as fstat then told of it in `details`, or
// gives -1 for anything the plain loader refuses with its own message (a folder, a FIFO, a
// device, a missing file).
int openRegular(const QString &path, struct stat *details)
{
    const std::optional<QByteArray> native = fileNameBytes(path);
    if (!native || !whyNoFileIsNamed(path).isEmpty())
        return -1;
    if (::stat(native->constData(), details) != 0 || !S_ISREG(details->st_mode))
        return -1;
    const int fd = ::open(native->constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, details) != 0 || !S_ISREG(details->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The whole file, looking at `cancel` between reads; `*error` an errno on a failure.
std::optional<QByteArray> readWhole(int fd, const CancelFlag &cancel, int *error)
{
    QByteArray bytes;
    constexpr qsizetype kBlock = qsizetype(1) << 20;
    for (;;) {
        if (cancel.load(std::memory_order_relaxed)) {
            *error = ECANCELED;
            return std::nullopt;
        }
        if (bytes.size() > UNSIZED_TEXT_LIMIT_BYTES) {
            *error = EFBIG;
            return std::nullopt;
        }
        const qsizetype used = bytes.size();
        bytes.resize(used + kBlock);
        const ssize_t got = ::read(fd, bytes.data() + used, std::size_t(kBlock));
        if (got < 0 && errno == EINTR) {
            bytes.truncate(used);
            continue;
        }
        if (got < 0) {
            *error = errno;
            return std::nullopt;
        }
        bytes.truncate(used + got);
        if (got == 0)
            return bytes;
    }
}

LoadResult readDocument(TextFormat format, const FileDescriptor &file, const CancelFlag &cancel,
    const ParallelFor &parallelFor)
{
    switch (format) {
    case TextFormat::Epub: {
        ZipArchive zip = ZipArchive::fromFile(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
        return epubText(zip, cancel);
    }
    case TextFormat::Odt:
    case TextFormat::Docx: {
        ZipArchive zip = ZipArchive::fromFile(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
        return format == TextFormat::Odt ? odtText(zip, cancel) : docxText(zip, cancel);
    }
    case TextFormat::Pdf:
        return pdfText(file.get(), cancel, parallelFor);
    default: {
        int error = 0;
        const std::optional<QByteArray> bytes = readWhole(file.get(), cancel, &error);
        if (!bytes && error == ECANCELED)
            return LoadResult::cancelled();
        if (!bytes && error == EFBIG)
            return LoadResult::failed(QStringLiteral("it is larger than %1 MB, the most read of "
                                                     "a document")
                                          .arg(UNSIZED_TEXT_LIMIT_BYTES >> 20));
        if (!bytes)
            return LoadResult::failed(QString::fromLocal8Bit(std::strerror(error)));
        return textOfMemory(format, *bytes, cancel);
    }
    }
}

} // namespace

bool mayHaveFormat(const QString &path)
{
    static const QStringList extensions { QStringLiteral("epub"), QStringLiteral("pdf"),
        QStringLiteral("odt"), QStringLiteral("docx"), QStringLiteral("html"),
        QStringLiteral("htm"), QStringLiteral("xhtml"), QStringLiteral("md"),
        QStringLiteral("markdown") };
    return extensions.contains(extensionOf(path));
}

TextFormat formatOf(const QString &path, QByteArrayView firstBytes)
{
    const QString extension = extensionOf(path);
    if (extension == u"html" || extension == u"htm" || extension == u"xhtml")
        return TextFormat::Html;
    if (extension == u"md" || extension == u"markdown")
        return TextFormat::Markdown;
    if (extension == u"pdf")
        return isPdf(firstBytes) ? TextFormat::Pdf : TextFormat::Plain;
    if (!isZip(firstBytes))
        return TextFormat::Plain;
    if (extension == u"epub")
        return TextFormat::Epub;
    if (extension == u"odt")
        return TextFormat::Odt;
    if (extension == u"docx")
        return TextFormat::Docx;
    return TextFormat::Plain;
}

LoadResult textOfBytes(TextFormat format, const QByteArray &bytes, const CancelFlag &cancel)
{
    try {
        LoadResult result = limited(textOfMemory(format, bytes, cancel));
        if (result.status() == LoadResult::Status::Failed)
            return LoadResult::failed(
                QStringLiteral("This text cannot be read: %1.").arg(result.message()));
        return result;
    } catch (const std::bad_alloc &) {
        return LoadResult::failed(QStringLiteral(
            "This text cannot be read: there is not enough memory for a text this large."));
    }
}

std::optional<LoadResult> readFormattedFile(
    const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor)
{
    if (!mayHaveFormat(path))
        return std::nullopt;
    struct stat opened
    {
    };
    FileDescriptor file(openRegular(path, &opened));
    if (file.get() < 0)
        return std::nullopt;
    char first[FORMAT_SIGNATURE_BYTES];
    const ssize_t got = ::pread(file.get(), first, sizeof first, 0);
    const TextFormat format = formatOf(path, QByteArrayView(first, got > 0 ? qsizetype(got) : 0));
    if (format == TextFormat::Plain)
        return std::nullopt;
    try {
        LoadResult result = limited(readDocument(format, file, cancel, parallelFor));
        if (cancel.load(std::memory_order_relaxed))
            return LoadResult::cancelled();
        // A document changed halfway would be neither what it was nor what it became.
        if (!stillAsOpened(
                systemFileCalls(), file.get(), fileNameBytes(path).value_or(QByteArray()), opened))
            return LoadResult::failed(changedWhileReadMessage(path));
        if (result.status() == LoadResult::Status::Failed)
            return LoadResult::failed(QStringLiteral("Cannot open \u201c%1\u201d: %2.")
                                          .arg(shownFileName(path), result.message()));
        return result;
    } catch (const std::bad_alloc &) {
        return notEnoughMemoryFor(path);
    }
}
