#pragma once

#include "files/filechooser.h"

#include <QFileIconProvider>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QFileDialog;
class QtSettingsCopy;
class QWidget;

// Icons and types for a file dialog's list from the files' names alone. Qt's own provider tells a
// file's type by reading its first bytes, and that read can block for good.
class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};

// The file chooser of a window: Qt's own file dialog, modal over the window. The same dialog is
// reused, so it opens again in the folder the user last chose from.
//
// The dialog is read-only, and it never reads a file: see NameOnlyIconProvider. Qt's own notes
// of where it was last (QtProject.conf) it reads and writes through a QtSettingsCopy, so that
// no FIFO or device there can hold it up or be written over.
//
// Patterns mean what they say on Windows: "*.*" is every file, names without a dot included, and
// "*.txt" finds "NOTES.TXT" too. A typed name without an extension that names no file gets the
// default extension, and a file that exists is opened by the name it has.
class QtFileChooser final : public QObject, public FileChooser
{
    Q_OBJECT

public:
    explicit QtFileChooser(QWidget *window);
    ~QtFileChooser() override;

    void setDialogTitle(const QString &title) override;
    void setDefaultExt(const QString &extension) override;
    void setFilter(const QString &filter) override;
    void setFileName(const QString &fileName) override;
    bool showOpen() override;
    QString fileName() const override;

    // The dialog, while it is open or after it was opened once; null before that.
    QFileDialog *dialog() const;

    // Qt name filters for a filter of description|pattern pairs: each description unchanged,
    // its patterns made to match as they would on Windows.
    static QStringList nameFilters(const QString &filter);

private:
    // Both outlive the dialog, which the destructor deletes first.
    NameOnlyIconProvider m_iconProvider;
    std::unique_ptr<QtSettingsCopy> m_qtSettings;
    QPointer<QWidget> m_window;
    QPointer<QFileDialog> m_dialog;
    QString m_title;
    QString m_defaultExt;
    QString m_filter;
    QString m_fileName;
};
