#pragma once

#include <QMap>
#include <QString>

// Where a program keeps what it remembers between runs, as text values under short keys: its
// settings (the zoom) and its state (how far the reader came). Controllers are given one; tests
// give them a fake.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    // The value under `key`, or a null string when none is stored or the store cannot be read.
    virtual QString value(const QString &key) const = 0;
    // Stores `value` under `key` for the next run; a store that cannot be written keeps it for
    // this run only, and nothing fails.
    virtual void setValue(const QString &key, const QString &value) = 0;

    // Every key stored, with its value; nothing when none is stored or the store cannot be read.
    virtual QMap<QString, QString> values() const = 0;
    // Makes `values` all that is stored, in one step: whatever else was there is gone. As with
    // setValue, a store that cannot be written keeps it for this run only, and nothing fails.
    virtual void replaceValues(const QMap<QString, QString> &values) = 0;
};
