#include "opening/qtfilechooser.h"

#include "files/typedname.h"
#include "look/windowlook.h"
#include "store/qtsettingscopy.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMimeType>
#include <QWidget>

namespace {

// On Windows "*.*" matches every name, with a dot or without.
QString windowsPattern(const QString &pattern)
{
    const QString trimmed = pattern.trimmed();
    return trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed;
}

class ChooserDialog final : public QFileDialog
{
    Q_OBJECT

public:
    explicit ChooserDialog(QWidget *parent) : QFileDialog(parent) { }

    void setDefaultExt(const QString &extension) { m_defaultExt = extension; }

    // The file the user chose, as it is named on disk.
    QString chosenFile() const
    {
        if (!m_resolved.isEmpty())
            return m_resolved;
        const QStringList chosen = selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.first();
    }

    // The dialog runs in AnyFile mode so that a typed name reaches this check even when it
    // names no file; chooseTypedName decides what becomes of it.
    void accept() override
    {
        m_resolved.clear();
        const QStringList chosen = selectedFiles();
        if (chosen.size() != 1) {
            QFileDialog::accept();
            return;
        }
        const TypedNameChoice choice = chooseTypedName(chosen.first(), m_defaultExt);
        switch (choice.outcome) {
        case TypedNameChoice::Outcome::AsTyped:
            QFileDialog::accept(); // a folder is entered, a file chosen
            return;
        case TypedNameChoice::Outcome::Resolved:
            // The name box keeps what was typed while it has the focus, so the file found is
            // kept here rather than put back into the dialog.
            m_resolved = choice.path;
            QFileDialog::accept();
            return;
        case TypedNameChoice::Outcome::Refused:
            if (!choice.message.isEmpty())
                QMessageBox::warning(this, windowTitle(), choice.message);
            return;
        }
    }

protected:
    // Read-only, Qt's dialog still lists Rename, Delete and New Folder in its context menu,
    // disabled. Its actions exist once its widgets do, by the time it is first shown.
    void showEvent(QShowEvent *event) override
    {
        for (const char *name : { "qt_rename_action", "qt_delete_action", "qt_new_folder_action" })
            if (auto *action = findChild<QAction *>(QLatin1String(name)))
                action->setVisible(false);
        QFileDialog::showEvent(event);
    }

private:
    QString m_defaultExt;
    QString m_resolved;
};

} // namespace

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    if (!info.isFile())
        return QFileIconProvider::icon(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    const QIcon themed
        = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    return themed.isNull() ? QFileIconProvider::icon(QFileIconProvider::File) : themed;
}

namespace {

// Return pressed in the name box while its completer's list is up closes the dialog but not the
// list, which then goes on holding the pointer and swallows the user's next click in the window.
void closePopupsOf(QWidget *dialog)
{
    for (QCompleter *completer : dialog->findChildren<QCompleter *>()) {
        if (QWidget *popup = completer->popup(); popup && popup->isVisible())
            popup->hide();
    }
}

} // namespace

QtFileChooser::QtFileChooser(QWidget *window) : QObject(window), m_window(window) { }

QtFileChooser::~QtFileChooser()
{
    // The dialog keeps its columns and panes for the next run as it goes: at 100 %, so that a
    // zoom does not grow them again on top of what they were.
    if (m_dialog)
        WindowLook::restoreDesignSizes(m_dialog);
    delete m_dialog;
}

void QtFileChooser::setDialogTitle(const QString &title)
{
    m_title = title;
}

void QtFileChooser::setDefaultExt(const QString &extension)
{
    m_defaultExt = extension;
}

void QtFileChooser::setFilter(const QString &filter)
{
    m_filter = filter;
}

void QtFileChooser::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

QStringList QtFileChooser::nameFilters(const QString &filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns.append(windowsPattern(pattern));
        // Qt reads the patterns from the last parentheses and, with HideNameFilterDetails,
        // shows the description before them exactly as written.
        filters.append(
            parts[i] + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

QFileDialog *QtFileChooser::dialog() const
{
    return m_dialog;
}

bool QtFileChooser::showOpen()
{
    if (!m_dialog) {
        // The dialog reads Qt's settings as it is made, and writes them as it is destroyed.
        if (!m_qtSettings)
            m_qtSettings = std::make_unique<QtSettingsCopy>();
        auto *dialog = new ChooserDialog(m_window);
        dialog->setObjectName(QStringLiteral("fileDialog"));
        // Qt's own dialog, on every desktop: it honours the patterns as set here. Read-only: it
        // deletes, renames and creates nothing (and, see ChooserDialog, does not offer to).
        dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails
            | QFileDialog::ReadOnly);
        // The list's types and icons come from the names alone: reading a file to tell its type
        // can block for good (/proc/kmsg, a stale network mount).
        dialog->setIconProvider(&m_iconProvider);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setWindowModality(Qt::WindowModal);
        m_dialog = dialog;
    }
    auto *dialog = static_cast<ChooserDialog *>(m_dialog.data());
    dialog->setWindowTitle(m_title);
    dialog->setDefaultExt(m_defaultExt);
    dialog->setNameFilters(nameFilters(m_filter));
    dialog->selectFile(m_fileName);
    const int outcome = dialog->exec();
    closePopupsOf(dialog);
    if (outcome != QDialog::Accepted)
        return false;
    const QString chosen = dialog->chosenFile();
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}

QString QtFileChooser::fileName() const
{
    return m_fileName;
}

#include "qtfilechooser.moc"
