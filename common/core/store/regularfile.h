#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

class QLockFile;

// Small files the programs keep (their settings, a copy of Qt's own), read and written so that
// nothing but a regular file is ever read or replaced, and nothing waits: a FIFO, a folder or a
// device where such a file should be is left as it is.

// The bytes of the regular file at `path` when it holds at most `maxBytes`; none otherwise.
// What is there is looked at before it is opened, so that no FIFO or device is opened, and again
// once it is open, without waiting for a writer, so that a swap between the two looks can make
// it neither block nor read anything but a regular file. `kind` is then 0 when nothing is there,
// else the st_mode kind of what is (S_IFREG for a regular file); `permissions`, when given, the
// permission bits of the file read.
std::optional<QByteArray> readRegularFile(
    const QString &path, qsizetype maxBytes, mode_t *kind, mode_t *permissions = nullptr);

// The system calls that lock, write and put in place a file, one a step, so that a test can make
// any of them fail as a full or failing disk would. Each returns what the system call does
// (-1 and errno on failure). The programs use them as they are.
class FileWrites
{
public:
    virtual ~FileWrites() = default;

    // A new file at `path`, only if none is there, the user's alone, opened to write.
    virtual int openNew(const char *path);
    // Makes the file the user's alone (0600), whatever the umask made of it.
    virtual int makeOwnerOnly(int fd);
    virtual ssize_t write(int fd, const char *data, size_t size);
    // Waits until the file's bytes are on the disk.
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const char *from, const char *to);
    // Takes `lock`, waiting at most LOCK_WAIT_MS for another program to let it go.
    virtual bool lock(QLockFile &lock);
    // Called with the lock held, between reading what the file holds and writing what replaces
    // it: where a test holds one writer while another comes.
    virtual void betweenReadAndWrite() { }

    // The system's own.
    static FileWrites &system();
};

// How long a writer waits for the lock beside a file, and how old a lock whose holder cannot be
// looked at (one taken on another machine sharing the folder) must be to be taken as left
// behind. A lock whose process is gone is taken at once; one a live process holds never is.
constexpr int LOCK_WAIT_MS = 2000;
constexpr int LOCK_STALE_MS = 10000;

// The lock beside the file `path` (`path`.lock), as QSettings takes it for its own files.
QString lockFileOf(const QString &path);

// Makes the folder the file `path` goes in, and those it is in, each that is missing the user's
// alone (0700), as the desktop's rules for settings and state ask; whether it is there now.
bool makeFolderOf(const QString &path);

// Makes `bytes` the whole of the file at `path`, atomically, when a regular file or nothing is
// there: a new file, the user's alone (0600), is written beside it, synced to the disk and
// renamed over the old one. False when something else is there or any step fails, and then
// nothing is changed: the old file is left byte for byte as it was, and the new one is gone.
// `why` is then told the reason, in words for the reader. Makes the file's folder when it is
// missing (makeFolderOf). Takes no lock: the caller holds it.
bool replaceRegularFile(const QString &path, const QByteArray &bytes,
    FileWrites &writes = FileWrites::system(), QString *why = nullptr);
