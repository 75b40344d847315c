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

// Qt's file dialog, modal and reused, so that it opens in the folder last chosen from. Its notes
// (QtProject.conf) go through a QtSettingsCopy, so that no FIFO or device there holds it up.
// Patterns match as on Windows: "*.*" is every file, and "*.txt" finds "NOTES.TXT".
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

    // Null until first opened.
    QFileDialog *dialog() const;

    // From description|pattern pairs.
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
