#pragma once

#include "store/keyvaluestore.h"
#include "store/regularfile.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

// A KeyValueStore in a file of the desktop's usual kind: lines of `key=value` under `[General]`,
// as QSettings writes them. The file is parsed when a value is first asked for, and what it held
// is kept: it is parsed again only once the file was changed or replaced. Every write reads it
// afresh, changes what it is asked to and replaces it whole
// and atomically (see replaceRegularFile), under the lock beside it (lockFileOf), so that two
// copies of a program writing at once both keep what they changed, and where they changed the
// same key the later one's value stays. A write that fails changes nothing in the file; a
// value set that no write has kept yet is written again with the next one.
//
// Only a regular file is ever opened, and opening never waits: a FIFO, a folder or a device
// where the file should be is never opened, reads as nothing stored and is never written over
// (see regularfile.h). A file that is not in the format holds nothing, and the next write
// replaces it. The file and the folders the first write makes are the user's alone (0600, 0700),
// as the desktop's rules for them ask.
class StoreFile final : public KeyValueStore
{
public:
    static constexpr char FOLDER[] = "readingaids";

    // A store private to the user (state) takes a file others may read or write as holding
    // nothing: the next write replaces it with one of the user's alone.
    enum class Privacy { Settings, Private };

    explicit StoreFile(QString path, Privacy privacy = Privacy::Settings,
        FileWrites &writes = FileWrites::system());

    // `application`'s settings: readingaids/<application>.conf in $XDG_CONFIG_HOME, else
    // ~/.config.
    static StoreFile settings(
        const QString &application, FileWrites &writes = FileWrites::system());
    // `application`'s state, what it remembers of its use rather than what the user set:
    // readingaids/<application>.state in $XDG_STATE_HOME, else ~/.local/state. Private.
    static StoreFile state(const QString &application, FileWrites &writes = FileWrites::system());

    const QString &fileName() const { return m_path; }

    QString value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;
    Values values() const override;
    void replaceValues(const Values &values) override;
    void update(const Change &change) override;

    // `tell` is given words for the reader the first time in this store's life that a value set
    // or replaced cannot be kept for the next run (a full disk, a file that is not a file).
    void whenNotKept(std::function<void(const QString &words)> tell) { m_tell = std::move(tell); }

private:
    // Every key of the file's [General] group with its value; nothing when it cannot be read.
    Values read() const;
    // Locks the file, reads it, and writes what `change` makes of it; whether it was written.
    bool write(const Change &change);

    QString m_path;
    Privacy m_privacy;
    FileWrites *m_writes;
    // What is at the path, as far as stat() tells (nothing there: all 0): a file replaced or
    // changed since it was read is read again, one that is not is not parsed again.
    struct Seen
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Seen &) const = default;
    };
    Seen seen() const;

    mutable std::optional<Values> m_read; // the file as it was last read or written
    mutable Seen m_seen; // the file m_read is of
    Values m_unkept; // values set that no write has kept yet
    std::function<void(const QString &)> m_tell;
    bool m_told = false;
};
