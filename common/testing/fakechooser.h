#pragma once

#include "files/filechooser.h"

#include <QString>
#include <QStringList>

#include <functional>

// A file chooser that records what it is told and answers with a preset path, or cancels.
class FakeChooser final : public FileChooser
{
public:
    // Each call, in order, as "name=value"; showOpen as "showOpen".
    QStringList calls;
    // The path the next showOpen chooses; a null string cancels.
    QString nextPath;
    // Called with the chosen path just before showOpen returns it, as if the file changed
    // between the user's choice and its opening.
    std::function<void(const QString &)> onChoose;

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
        if (onChoose)
            onChoose(m_fileName);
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
