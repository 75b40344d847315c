/*
 * Opens a zip archive from a descriptor or from bytes and inflates its parts into memory under
 * limits. Both factories pass libzip's handle through checkedOpen(), so a new object holds either
 * an open handle or null with the reason in m_why. read() finds a part by name, refuses it early
 * on its declared size, then counts the real bytes chunk by chunk, since a declared size may be
 * false. m_inflated carries the count from one read() to the next, so the limit on the whole
 * document holds across parts.
 */
#include "formats/ziparchive.h"

#include "text/textfileloader.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zip.h>

namespace {

const QString &notAZip()
{
    static const QString why = QStringLiteral("it is damaged or not a zip archive");
    return why;
}

QString tooManyParts()
{
    return QStringLiteral("it has more than %L1 parts, the most read of an archive")
        .arg(ZIP_PARTS_LIMIT);
}

// Takes over `archive`: one with too many entries is discarded here, so the caller must go on with
// the returned pointer alone. Exactly 10000 entries still pass.
zip *checkedOpen(zip *archive, QString *why)
{
    if (!archive) {
        *why = notAZip();
        return nullptr;
    }
    if (zip_get_num_entries(archive, 0) > ZIP_PARTS_LIMIT) {
        zip_discard(archive);
        *why = tooManyParts();
        return nullptr;
    }
    return archive;
}

} // namespace

ZipArchive::ZipArchive(zip *archive, qsizetype archiveBytes, QString why)
    : m_zip(archive), m_archiveBytes(archiveBytes), m_why(std::move(why))
{
}

ZipArchive::~ZipArchive()
{
    // Discarded, never closed: closing an archive may write it.
    if (m_zip)
        zip_discard(m_zip);
}

// The handle is taken out of `other`, so only one of the two destructors discards it; the count of
// inflated bytes comes along.
ZipArchive::ZipArchive(ZipArchive &&other) noexcept
    : m_zip(std::exchange(other.m_zip, nullptr)),
      m_archiveBytes(other.m_archiveBytes),
      m_inflated(other.m_inflated),
      m_why(std::move(other.m_why))
{
}

ZipArchive ZipArchive::fromFile(int fd)
{
    struct stat details
    {
    };
    // Asked before zip_fdopen(), which takes the descriptor over when it succeeds. A size that
    // cannot be told counts as 0.
    const qsizetype size = ::fstat(fd, &details) == 0 ? qsizetype(details.st_size) : 0;
    int error = 0;
    zip *archive = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // When the open fails, libzip leaves the descriptor to its caller, so it is closed here to
    // keep what fromFile() promises.
    if (!archive)
        ::close(fd);
    QString why;
    archive = checkedOpen(archive, &why);
    return ZipArchive(archive, size, why);
}

ZipArchive ZipArchive::fromBytes(QByteArrayView bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    zip_source_t *source
        = zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &error);
    zip *archive = nullptr;
    if (source) {
        archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // The archive owns the source only once the open has succeeded; until then it must be
        // freed here.
        if (!archive)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    QString why;
    archive = checkedOpen(archive, &why);
    return ZipArchive(archive, bytes.size(), why);
}

bool ZipArchive::has(const QString &name) const
{
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipArchive::read(const QString &name, const CancelFlag &cancel)
{
    // Cleared first, so that a cancelled read leaves no reason behind.
    m_why.clear();
    if (!m_zip) {
        m_why = notAZip();
        return std::nullopt;
    }
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (index < 0) {
        m_why = QStringLiteral("its part \u201c%1\u201d is missing").arg(name);
        return std::nullopt;
    }
    zip_stat_t details;
    zip_stat_init(&details);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &details) != 0) {
        m_why = notAZip();
        return std::nullopt;
    }
    const auto tooLarge = [&] {
        m_why = QStringLiteral("its part \u201c%1\u201d is larger than %2 MB, the most read of "
                               "one part")
                    .arg(name)
                    .arg(ZIP_PART_LIMIT_BYTES >> 20);
    };
    if ((details.valid & ZIP_STAT_SIZE) && details.size > zip_uint64_t(ZIP_PART_LIMIT_BYTES)) {
        tooLarge();
        return std::nullopt;
    }
    // The compressed bytes that can come in: what the archive declares, but never more than it
    // holds.
    qsizetype packed = m_archiveBytes;
    if ((details.valid & ZIP_STAT_COMP_SIZE) && details.comp_size < zip_uint64_t(packed))
        packed = qsizetype(details.comp_size);
    // Keeps the ratio below from dividing by zero when a part declares no compressed bytes.
    packed = std::max<qsizetype>(packed, 1);

    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        const int error = zip_error_code_zip(zip_get_error(m_zip));
        m_why
            = error == ZIP_ER_ENCRNOTSUPP || error == ZIP_ER_NOPASSWD || error == ZIP_ER_WRONGPASSWD
            ? QStringLiteral("its part \u201c%1\u201d is locked with a password").arg(name)
            : QStringLiteral("its part \u201c%1\u201d is damaged").arg(name);
        return std::nullopt;
    }
    QByteArray bytes;
    constexpr qsizetype kChunk = qsizetype(64) << 10;
    for (;;) {
        if (cancel.load(std::memory_order_relaxed)) {
            zip_fclose(file);
            return std::nullopt;
        }
        const qsizetype used = bytes.size();
        bytes.resize(used + kChunk);
        const zip_int64_t got = zip_fread(file, bytes.data() + used, zip_uint64_t(kChunk));
        if (got < 0) {
            zip_fclose(file);
            m_why = QStringLiteral("its part \u201c%1\u201d is damaged").arg(name);
            return std::nullopt;
        }
        bytes.truncate(used + qsizetype(got));
        // Never taken back: a part read twice counts twice, and what came out of a read that
        // failed counts too.
        m_inflated += got;
        if (bytes.size() > ZIP_PART_LIMIT_BYTES) {
            zip_fclose(file);
            tooLarge();
            return std::nullopt;
        }
        // For a part of 20480 packed bytes the quotient reaches 100 at 2048000 bytes, so with full
        // chunks it is refused at the 32nd, at 2097152 bytes. A part of 100 packed bytes may still
        // grow to 1048576, since the free megabyte is not yet passed.
        if (bytes.size() > ZIP_INFLATION_FREE_BYTES
            && bytes.size() / packed >= ZIP_INFLATION_LIMIT) {
            zip_fclose(file);
            m_why = QStringLiteral("its part \u201c%1\u201d inflates to more than %2 times its "
                                   "size (a zip bomb)")
                        .arg(name)
                        .arg(ZIP_INFLATION_LIMIT);
            return std::nullopt;
        }
        if (m_inflated > UNSIZED_TEXT_LIMIT_BYTES) {
            zip_fclose(file);
            m_why = QStringLiteral("its parts hold more than %1 MB, the most read of a document")
                        .arg(UNSIZED_TEXT_LIMIT_BYTES >> 20);
            return std::nullopt;
        }
        // Only a read of zero bytes ends the part; a chunk that is merely short does not.
        if (got == 0)
            break;
    }
    // A part's check sum is compared as its last bytes come out.
    if (zip_fclose(file) != 0) {
        m_why = QStringLiteral("its part \u201c%1\u201d is damaged").arg(name);
        return std::nullopt;
    }
    return bytes;
}
