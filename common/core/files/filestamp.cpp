/*
 * Makes the stamps by which a text is known again, from stat() and realpath() for a file and from
 * a SHA-256 digest for a text without one. A failure gives a default FileStamp, whose empty path
 * makes it invalid.
 */
#include "files/filestamp.h"

#include "files/filenames.h"

#include <QCryptographicHash>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace {

bool stamp(const QByteArray &native, FileStamp *into)
{
    struct stat there
    {
    };
    // stat() follows links, so a link to a regular file passes, while a folder or a pipe does not.
    if (::stat(native.constData(), &there) != 0 || !S_ISREG(there.st_mode))
        return false;
    into->size = qint64(there.st_size);
    into->modifiedNs = qint64(there.st_mtim.tv_sec) * 1'000'000'000 + there.st_mtim.tv_nsec;
    return true;
}

} // namespace

FileStamp stampOf(const QString &path)
{
    // By the name's own bytes, so that a name that is not UTF-8 is the file it names.
    const std::optional<QByteArray> native = fileNameBytes(path);
    FileStamp found;
    if (path.isEmpty() || !native || !stamp(*native, &found))
        return {};
    // Given a null buffer, realpath() allocates the result with malloc, hence std::free as the
    // deleter.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(native->constData(), nullptr), &std::free);
    if (!real)
        return {};
    found.canonicalPath = fileNameFromBytes(real.get());
    return found;
}

FileStamp stampOfText(QStringView text)
{
    // Two bytes for each UTF-16 unit; the stamp's size below counts units, not bytes.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2),
        QCryptographicHash::Sha256);
    return { QStringLiteral("\ntext ") + QString::fromLatin1(digest.toHex()), text.size(), 0 };
}
