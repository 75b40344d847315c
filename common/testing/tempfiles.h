#pragma once

#include "files/filenames.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// A temporary folder to put test files in.
class TempFiles
{
public:
    TempFiles() { QVERIFY2(m_dir.isValid(), "cannot create a temporary folder"); }
    // QTemporaryDir finds a file whose name is not UTF-8 by Qt's reading of the name, which
    // names no file: those go first.
    ~TempFiles()
    {
        for (const QByteArray &native : std::as_const(m_namedByBytes))
            ::unlink(native.constData());
    }
    TempFiles(const TempFiles &) = delete;
    TempFiles &operator=(const TempFiles &) = delete;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString file = path(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write a test file");
        return file;
    }

    // A file named by the bytes `name`, which need not be UTF-8, holding `bytes`; its path as
    // the programs name it (see fileNameFromBytes).
    QString writeNamedByBytes(const QByteArray &name, const QByteArray &bytes) const
    {
        const QByteArray native = QFile::encodeName(m_dir.path()) + '/' + name;
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        m_namedByBytes.append(native);
        const bool written
            = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        if (fd >= 0)
            ::close(fd);
        if (!written)
            qFatal("cannot write a test file");
        return fileNameFromBytes(native);
    }

private:
    QTemporaryDir m_dir;
    mutable QList<QByteArray> m_namedByBytes;
};
