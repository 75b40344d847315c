#pragma once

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
};
