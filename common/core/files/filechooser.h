#pragma once

#include <QString>

// The file-open dialog as the loader drives it: four settings, then a modal ShowOpen, then the
// chosen path. An implementation may be a real dialog or a test's stand-in.
class FileChooser
{
public:
    virtual ~FileChooser() = default;

    virtual void setDialogTitle(const QString &title) = 0;
    // As given, e.g. "*.Txt": the extension added to a typed name that has none.
    virtual void setDefaultExt(const QString &extension) = 0;
    // Pairs of description and pattern, all separated by '|', e.g. "Text(*.txt)|*.txt".
    virtual void setFilter(const QString &filter) = 0;
    virtual void setFileName(const QString &fileName) = 0;

    // Shows the chooser and waits until it closes. True when a file was chosen; false on cancel,
    // which leaves fileName() as it was.
    virtual bool showOpen() = 0;
    virtual QString fileName() const = 0;
};
