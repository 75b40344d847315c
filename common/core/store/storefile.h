#pragma once

#include "store/keyvaluestore.h"
#include "store/regularfile.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

// `key=value` lines under `[General]`, as QSettings writes them. The file is parsed when first
// read and again only once it was changed or replaced; every write reads it afresh under the lock
// beside it and replaces it atomically, so two copies of a program writing at once both keep what
// they changed. A value no write could keep is written again with the next one.
class StoreFile final : public KeyValueStore
{
public:
    static constexpr char FOLDER[] = "readingaids";

    // A Private store takes a file others may read or write as holding nothing.
    enum class Privacy { Settings, Private };

    explicit StoreFile(QString path, Privacy privacy = Privacy::Settings,
        FileWrites &writes = FileWrites::system());

    // readingaids/<application>.conf in $XDG_CONFIG_HOME.
    static StoreFile settings(
        const QString &application, FileWrites &writes = FileWrites::system());
    // readingaids/<application>.state in $XDG_STATE_HOME: what it remembers of its use. Private.
    static StoreFile state(const QString &application, FileWrites &writes = FileWrites::system());

    const QString &fileName() const { return m_path; }

    QString value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;
    Values values() const override;
    void replaceValues(const Values &values) override;
    void update(const Change &change) override;

    // Told once in the store's life, the first time a value cannot be kept for the next run.
    void whenNotKept(std::function<void(const QString &words)> tell) { m_tell = std::move(tell); }

private:
    Values read() const;
    bool write(const Change &change);

    QString m_path;
    Privacy m_privacy;
    FileWrites *m_writes;
    // What stat() tells of the path (all 0 for nothing there).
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
