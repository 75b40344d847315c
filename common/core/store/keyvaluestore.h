#pragma once

#include <QMap>
#include <QString>

#include <functional>

// A program's settings or state between runs. Nothing fails: what cannot be written now may be
// kept with a later write.
class KeyValueStore
{
public:
    using Values = QMap<QString, QString>;
    using Change = std::function<Values(const Values &stored)>;

    virtual ~KeyValueStore() = default;

    // Null when none is stored or the store cannot be read.
    virtual QString value(const QString &key) const = 0;
    // Every other key stays as it is stored now, whoever stored it.
    virtual void setValue(const QString &key, const QString &value) = 0;

    virtual Values values() const = 0;
    virtual void replaceValues(const Values &values) = 0;
    // `change` is given what is stored with no other writer coming in between, so what another
    // copy of the program stored meanwhile is not lost.
    virtual void update(const Change &change)
    {
        const Values stored = values();
        Values changed = change(stored);
        if (changed != stored)
            replaceValues(changed);
    }
};
