#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// A temporary folder to put test files in.
class TempFiles
{
public:
    TempFiles() { QVERIFY2(m_dir.isValid(), "cannot create a temporary folder"); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString file = path(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write a test file");
        return file;
    }

private:
    QTemporaryDir m_dir;
};
