#pragma once

#include "store/keyvaluestore.h"

#include <QMap>
#include <QString>

// A KeyValueStore in a file of the desktop's usual kind: lines of `key=value` under `[General]`,
// as QSettings writes them. The file is read afresh at every call, so each read sees what is on
// disk, and written whole and atomically (a new file renamed over the old).
//
// Only a regular file is ever opened, and opening never waits: a FIFO, a folder or a device
// where the file should be reads as nothing stored and is never written over (see
// regularfile.h). A file that is not in the format holds nothing, and the next write replaces it.
class StoreFile final : public KeyValueStore
{
public:
    static constexpr char FOLDER[] = "readingaids";

    explicit StoreFile(QString path);

    // `application`'s settings: readingaids/<application>.conf in $XDG_CONFIG_HOME, else
    // ~/.config.
    static StoreFile settings(const QString &application);

    const QString &fileName() const { return m_path; }

    QString value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;

private:
    // Every key of the file's [General] group with its value; nothing when it cannot be read.
    QMap<QString, QString> read() const;

    QString m_path;
};
