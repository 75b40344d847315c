#pragma once

#include "testing/hostilefiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <sys/stat.h>

// What may stand where a program's state file should be, for the tests that start a window over
// it: the window must start, load and page all the same, never block, and keep its zoom.
namespace statefiles {

// The column "state": nothing there, a file of garbage (which the next write replaces), and
// what is never opened and never written over: a FIFO without a writer, a folder, a link to a
// device.
inline void addRows()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("no state file") << "none";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("a FIFO") << "FIFO";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to a device") << "device";
}

// Whether a place remembered over `kind` reaches the next run.
inline bool keepsPlaces(const QString &kind)
{
    return kind == QLatin1String("none") || kind == QLatin1String("garbage");
}

// Puts `kind` at `path`, in a folder made for it.
inline void make(const QString &path, const QString &kind)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(hostile::binaryBytes(2048));
    } else if (kind == QLatin1String("FIFO")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    } else {
        QCOMPARE(kind, QStringLiteral("none"));
    }
}

// Checks that what `make` put at `path` is still there as it was, unless it was a file the
// program may replace.
inline void verifyLeftAlone(const QString &path, const QString &kind)
{
    if (keepsPlaces(kind))
        return;
    struct stat there
    {
    };
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &there), 0);
    if (kind == QLatin1String("FIFO"))
        QVERIFY(S_ISFIFO(there.st_mode));
    else if (kind == QLatin1String("folder"))
        QVERIFY(S_ISDIR(there.st_mode));
    else
        QVERIFY(S_ISLNK(there.st_mode));
}

} // namespace statefiles
