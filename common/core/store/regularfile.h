#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

class QLockFile;

// The small files the programs keep: nothing but a regular file is ever read or replaced, and
// nothing waits, so a FIFO, a folder or a device where one should be is left as it is.

// None when it holds more than `maxBytes` or is no regular file. Looked at before and after it is
// opened (without waiting), so a swap between the two neither blocks nor reads anything else.
// `kind` is 0 when nothing is there, else the st_mode kind of what is.
std::optional<QByteArray> readRegularFile(
    const QString &path, qsizetype maxBytes, mode_t *kind, mode_t *permissions = nullptr);

// One system call a step, so that a test can make any of them fail as a full or failing disk
// would.
class FileWrites
{
public:
    virtual ~FileWrites() = default;

    // Only if none is there.
    virtual int openNew(const char *path);
    // 0600, whatever the umask made of it.
    virtual int makeOwnerOnly(int fd);
    virtual ssize_t write(int fd, const char *data, size_t size);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const char *from, const char *to);
    // Waits at most LOCK_WAIT_MS.
    virtual bool lock(QLockFile &lock);
    // Where a test holds one writer, under the lock, while another comes.
    virtual void betweenReadAndWrite() { }

    static FileWrites &system();
};

// A lock whose holder cannot be looked at (taken on another machine sharing the folder) is taken
// as left behind at LOCK_STALE_MS; one whose process is gone at once.
constexpr int LOCK_WAIT_MS = 2000;
constexpr int LOCK_STALE_MS = 10000;

// `path`.lock, as QSettings takes it for its own files.
QString lockFileOf(const QString &path);

// Each folder made is the user's alone (0700), as the desktop's rules for settings and state ask.
bool makeFolderOf(const QString &path);

// Atomically: a new file (0600) written beside it, synced and renamed over it. On false nothing
// changed, and `why` has the reason in words for the reader. The caller holds the lock.
bool replaceRegularFile(const QString &path, const QByteArray &bytes,
    FileWrites &writes = FileWrites::system(), QString *why = nullptr);
