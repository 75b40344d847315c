#pragma once

#include <QMap>
#include <QString>

#include <functional>

// Where a program keeps what it remembers between runs, as text values under short keys: its
// settings (the zoom) and its state (how far the reader came). Controllers are given one; tests
// give them a fake.
class KeyValueStore
{
public:
    using Values = QMap<QString, QString>;
    // What is to be stored, made of what is stored now.
    using Change = std::function<Values(const Values &stored)>;

    virtual ~KeyValueStore() = default;

    // The value under `key`, or a null string when none is stored or the store cannot be read.
    virtual QString value(const QString &key) const = 0;
    // Stores `value` under `key` for the next run, leaving every other key as it is stored now,
    // whoever stored it. What a store cannot write now it may keep with a later write; nothing
    // fails.
    virtual void setValue(const QString &key, const QString &value) = 0;

    // Every key stored, with its value; nothing when none is stored or the store cannot be read.
    virtual Values values() const = 0;
    // Makes `values` all that is stored, in one step: whatever else was there is gone. As with
    // setValue, a store that cannot be written keeps nothing of it now, and nothing fails.
    virtual void replaceValues(const Values &values) = 0;
    // Makes what `change` returns all that is stored, in one step: `change` is given what is
    // stored at that moment, with no other writer of the store coming in between, so that what
    // another copy of the program stored meanwhile is not lost. Nothing is written when it
    // returns what is stored.
    virtual void update(const Change &change)
    {
        const Values stored = values();
        Values changed = change(stored);
        if (changed != stored)
            replaceValues(changed);
    }
};
