#pragma once

#include "store/keyvaluestore.h"

#include <QList>
#include <QMap>
#include <QPair>

// A store held in memory: what a run found stored, every value written, in order, and how often
// all of it was replaced.
class FakeStore final : public KeyValueStore
{
public:
    QMap<QString, QString> stored;
    QList<QPair<QString, QString>> written;
    int replacements = 0;

    QString value(const QString &key) const override { return stored.value(key); }
    void setValue(const QString &key, const QString &value) override
    {
        written.append({ key, value });
        stored.insert(key, value);
    }
    QMap<QString, QString> values() const override { return stored; }
    void replaceValues(const QMap<QString, QString> &values) override
    {
        ++replacements;
        stored = values;
    }
};
