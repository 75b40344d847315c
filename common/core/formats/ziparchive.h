#pragma once

#include "runtime/work.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

struct zip;

// The limits a zip archive (EPUB, ODT, DOCX) is read under. Nothing of it is ever written out:
// its parts are read into memory, by name, and a part's name never leads anywhere else.
constexpr qsizetype ZIP_PART_LIMIT_BYTES = qsizetype(64) << 20;
constexpr qsizetype ZIP_PARTS_LIMIT = 10000;
// A part that inflates past this many times its compressed size, once past a megabyte, is a
// zip bomb; the bytes that come out are counted as they come, whatever the archive declares.
constexpr qsizetype ZIP_INFLATION_LIMIT = 100;
constexpr qsizetype ZIP_INFLATION_FREE_BYTES = qsizetype(1) << 20;

// A zip archive opened for reading, from a file or from bytes held by the caller.
class ZipArchive
{
public:
    // Takes `fd`, a regular file's, and closes it.
    static ZipArchive fromFile(int fd);
    // `bytes` must outlive the archive.
    static ZipArchive fromBytes(QByteArrayView bytes);
    ~ZipArchive();
    ZipArchive(ZipArchive &&) noexcept;
    ZipArchive &operator=(ZipArchive &&) = delete;

    // Whether the archive can be read; otherwise why() says why.
    bool isOpen() const { return m_zip != nullptr; }
    bool has(const QString &name) const;
    // The part named `name`, whole, or nothing, with why() saying why: missing, too large, a
    // zip bomb, damaged, cancelled (then why() is empty).
    std::optional<QByteArray> read(const QString &name, const CancelFlag &cancel);
    const QString &why() const { return m_why; }

private:
    ZipArchive(zip *archive, qsizetype archiveBytes, QString why);

    zip *m_zip = nullptr;
    qsizetype m_archiveBytes = 0;
    qsizetype m_inflated = 0; // by all parts read so far
    QString m_why;
};
