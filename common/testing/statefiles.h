#pragma once

#include "testing/hostilefiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <algorithm>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// What may stand where a program's state file should be, for the tests that start a window over
// it: the window must start, load and page all the same, never block, and keep its zoom.
namespace statefiles {

// The column "state": nothing there, a file of garbage (which the next write replaces), and
// what is never opened and never written over: a FIFO without a writer, a folder, a link to a
// socket of the test's own (what is neither a file nor a folder, as a device is, without
// pointing at one of the machine's).
inline void addRows()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("no state file") << "none";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("a FIFO") << "FIFO";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to a socket") << "socket";
}

// Whether a place remembered over `kind` reaches the next run.
inline bool keepsPlaces(const QString &kind)
{
    return kind == QLatin1String("none") || kind == QLatin1String("garbage");
}

// A socket at `path`, which nothing listens on: a file of a kind that is neither a regular file
// nor a folder, which anyone may make.
inline void makeSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(native.size()) < sizeof(address.sun_path));
    std::copy(native.cbegin(), native.cend(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(fd >= 0);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    ::close(fd);
    QCOMPARE(bound, 0);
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
    } else if (kind == QLatin1String("socket")) {
        const QString socket = QFileInfo(path).path() + QStringLiteral("/socket");
        makeSocket(socket);
        QVERIFY(QFile::link(socket, path));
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
