#pragma once

#include "store/regularfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QString>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <semaphore>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

// The steps of a store's write, for the tests: any one of them made to fail as a full disk makes
// it fail, and a writer held between its read and its write, lock in hand, while another comes.
class FaultyWrites final : public FileWrites
{
public:
    // The step that fails: "open", "owner only", "write", "short write" (half the bytes, then a
    // full disk), "sync", "close", "rename", "lock"; none when empty.
    QString failing;
    int error = ENOSPC;
    // Whether the writer stops between its read and its write until let go (release()).
    bool holding = false;
    // How long a writer not held waits for its lock: long, for the one that meets a held writer.
    int lockWaitMs = 60'000;
    // Whether the writer has come to its lock, or is held between read and write.
    std::atomic<bool> atLock = false;
    std::atomic<bool> held = false;

    int openNew(const char *path) override
    {
        return fails(QStringLiteral("open")) ? -1 : FileWrites::openNew(path);
    }
    int makeOwnerOnly(int fd) override
    {
        return fails(QStringLiteral("owner only")) ? -1 : FileWrites::makeOwnerOnly(fd);
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        if (failing == QLatin1String("short write") && !m_halfWritten) {
            m_halfWritten = true;
            return FileWrites::write(fd, data, size / 2 + 1);
        }
        if (fails(QStringLiteral("write")) || failing == QLatin1String("short write"))
            return failWith();
        return FileWrites::write(fd, data, size);
    }
    int sync(int fd) override { return fails(QStringLiteral("sync")) ? -1 : FileWrites::sync(fd); }
    int close(int fd) override
    {
        if (!fails(QStringLiteral("close")))
            return FileWrites::close(fd);
        FileWrites::close(fd);
        return failWith();
    }
    int rename(const char *from, const char *to) override
    {
        return fails(QStringLiteral("rename")) ? -1 : FileWrites::rename(from, to);
    }
    bool lock(QLockFile &lock) override
    {
        atLock = true;
        if (failing == QLatin1String("lock"))
            return false;
        return lock.tryLock(holding ? LOCK_WAIT_MS : lockWaitMs);
    }
    void betweenReadAndWrite() override
    {
        if (!holding)
            return;
        held = true;
        m_release.acquire();
    }
    void release() { m_release.release(); }

private:
    bool fails(const QString &step)
    {
        if (failing != step)
            return false;
        errno = error;
        return true;
    }
    int failWith()
    {
        errno = error;
        return -1;
    }

    bool m_halfWritten = false;
    std::binary_semaphore m_release { 0 };
};

namespace faultywrites {

// Every step, as rows of the column "step".
inline void addSteps()
{
    QTest::addColumn<QString>("step");
    for (const char *step :
        { "open", "owner only", "write", "short write", "sync", "close", "rename", "lock" })
        QTest::newRow(step) << QString::fromLatin1(step);
}

// Two writers of one file made to meet: `first` runs on a thread of its own until it is held
// between its read and its write, lock in hand; then `second`, on another, until it comes to the
// lock; then `first` is let go. Returns once both are done.
inline void interleave(FaultyWrites &firstWrites, const std::function<void()> &first,
    FaultyWrites &secondWrites, const std::function<void()> &second)
{
    firstWrites.holding = true;
    std::atomic<bool> secondDone = false;
    std::thread one(first);
    std::optional<std::thread> two;
    // Both are let go and waited for even when a check below fails, so that none is left.
    const auto finish = qScopeGuard([&] {
        firstWrites.release();
        one.join();
        if (two)
            two->join();
    });
    QTRY_VERIFY(firstWrites.held);
    two.emplace([&] {
        second();
        secondDone = true;
    });
    // A writer that takes no lock is done by now, and the first then writes over it.
    QTRY_VERIFY(secondWrites.atLock || secondDone);
}

} // namespace faultywrites

// A file system of a few pages of its own, mounted on a folder of the test's (root only, where
// the machine lets it): a real full disk. Unmounted when it goes.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        m_mounted = ::geteuid() == 0
            && ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                   "size=64k,mode=0700")
                == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    // Fills what is left of it with a file of its own.
    void fill() const
    {
        QFile filler(QFile::decodeName(m_folder) + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size() && filler.flush()) { }
        // Every page is taken, even the one a short file would need.
        QFile one(QFile::decodeName(m_folder) + QStringLiteral("/probe"));
        QVERIFY(one.open(QIODevice::WriteOnly));
        QVERIFY(one.write("x") != 1 || !one.flush());
        one.close();
        one.remove();
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};
