#pragma once

#include "filechooser.h"

#include <QString>
#include <QStringList>

// A file chooser that records what it is told and answers with a preset path, or cancels.
class FakeChooser final : public FileChooser
{
public:
    // Each call, in order, as "name=value"; showOpen as "showOpen".
    QStringList calls;
    // The path the next showOpen chooses; a null string cancels.
    QString nextPath;

    void choose(const QString &path) { nextPath = path; }
    void cancelNext() { nextPath = QString(); }

    void setDialogTitle(const QString &title) override { record("DialogTitle", title); }
    void setDefaultExt(const QString &extension) override { record("DefaultExt", extension); }
    void setFilter(const QString &filter) override { record("Filter", filter); }
    void setFileName(const QString &fileName) override
    {
        record("FileName", fileName);
        m_fileName = fileName;
    }
    bool showOpen() override
    {
        calls.append(QStringLiteral("showOpen"));
        if (nextPath.isNull())
            return false;
        m_fileName = nextPath;
        return true;
    }
    QString fileName() const override { return m_fileName; }

private:
    void record(const char *name, const QString &value)
    {
        calls.append(QLatin1String(name) + QLatin1Char('=') + value);
    }

    QString m_fileName;
};
