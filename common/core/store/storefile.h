#pragma once

#include "store/keyvaluestore.h"

#include <QMap>
#include <QString>

// A KeyValueStore in a file of the desktop's usual kind: lines of `key=value` under `[General]`,
// as QSettings writes them. The file is read afresh at every call, so each read sees what is on
// disk, and written whole and atomically (a new file renamed over the old).
//
// Only a regular file is ever opened, and opening never waits: a FIFO, a folder or a device
// where the file should be is never opened, reads as nothing stored and is never written over
// (see regularfile.h). A file that is not in the format holds nothing, and the next write
// replaces it. Folders the first write makes are the user's alone (0700), as the desktop's rules
// for them ask.
class StoreFile final : public KeyValueStore
{
public:
    static constexpr char FOLDER[] = "readingaids";

    explicit StoreFile(QString path);

    // `application`'s settings: readingaids/<application>.conf in $XDG_CONFIG_HOME, else
    // ~/.config.
    static StoreFile settings(const QString &application);
    // `application`'s state, what it remembers of its use rather than what the user set:
    // readingaids/<application>.state in $XDG_STATE_HOME, else ~/.local/state.
    static StoreFile state(const QString &application);

    const QString &fileName() const { return m_path; }

    QString value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;
    QMap<QString, QString> values() const override;
    void replaceValues(const QMap<QString, QString> &values) override;

private:
    // Every key of the file's [General] group with its value; nothing when it cannot be read.
    QMap<QString, QString> read() const;
    // Writes `values` as the whole file, in place of a regular file or of none.
    void write(const QMap<QString, QString> &values) const;

    QString m_path;
};
