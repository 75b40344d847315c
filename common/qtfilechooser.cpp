#include "qtfilechooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace {

// "*.Txt" and ".Txt" both mean the extension "Txt".
QString bareExtension(QString extension)
{
    while (extension.startsWith(QLatin1Char('*')) || extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    return extension;
}

// On Windows "*.*" matches every name, with a dot or without.
QString windowsPattern(const QString &pattern)
{
    const QString trimmed = pattern.trimmed();
    return trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed;
}

class ChooserDialog final : public QFileDialog
{
public:
    explicit ChooserDialog(QWidget *parent) : QFileDialog(parent) { }

    void setDefaultExt(const QString &extension) { m_defaultExt = bareExtension(extension); }

    // The file the user chose, as it is named on disk.
    QString chosenFile() const
    {
        if (!m_resolved.isEmpty())
            return m_resolved;
        const QStringList chosen = selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.first();
    }

    // The dialog runs in AnyFile mode so that a typed name reaches this check even when it
    // names no file; here it gets the default extension or is refused.
    void accept() override
    {
        m_resolved.clear();
        const QStringList chosen = selectedFiles();
        if (chosen.size() != 1) {
            QFileDialog::accept();
            return;
        }
        const QFileInfo typed(chosen.first());
        if (typed.isDir() || typed.exists()) {
            QFileDialog::accept(); // a folder is entered, a file chosen
            return;
        }
        const QString name = typed.fileName();
        if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
            return; // a pattern, such as the "*.Txt" the dialog opens with, names no file
        // Qt's own default suffix would be added to every name without a dot, even to a file
        // that exists under that name; here only a name that finds no file gets it.
        const QString withExt = !name.contains(QLatin1Char('.')) && !m_defaultExt.isEmpty()
            ? findIgnoringCase(typed.absolutePath(), name + QLatin1Char('.') + m_defaultExt)
            : QString();
        if (withExt.isEmpty()) {
            QMessageBox::warning(this, windowTitle(),
                QStringLiteral("%1\nFile not found.\nCheck the file name and try again.")
                    .arg(name));
            return;
        }
        // The name box keeps what was typed while it has the focus, so the file found is kept
        // here rather than put back into the dialog.
        m_resolved = withExt;
        QFileDialog::accept();
    }

private:
    static QString findIgnoringCase(const QString &folder, const QString &name)
    {
        const QString exact = QDir(folder).filePath(name);
        if (QFileInfo::exists(exact))
            return exact;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
                return it.filePath();
        }
        return {};
    }

    QString m_defaultExt;
    QString m_resolved;
};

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
        auto *dialog = new ChooserDialog(m_window);
        dialog->setObjectName(QStringLiteral("fileDialog"));
        // Qt's own dialog, on every desktop: it honours the patterns as set here.
        dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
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
