#pragma once

#include "store/keyvaluestore.h"

#include <QList>
#include <QMap>
#include <QPair>

// A store held in memory: what a run found stored, and every value written, in order.
class FakeStore final : public KeyValueStore
{
public:
    QMap<QString, QString> stored;
    QList<QPair<QString, QString>> written;

    QString value(const QString &key) const override { return stored.value(key); }
    void setValue(const QString &key, const QString &value) override
    {
        written.append({ key, value });
        stored.insert(key, value);
    }
};
