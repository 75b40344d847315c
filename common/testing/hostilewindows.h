#pragma once

#include "testing/hostilefiles.h"
#include "testing/widgetchecks.h"
#include "text/textfileloader.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <optional>

// Choosing the files of hostile::addWindowRows through a window's real file dialog.
namespace hostile {

// While it lives, the loads of the program open their files as an unprivileged user would, on
// whatever thread the program reads them.
class ReadingAsNobody final : public ReadRunner
{
public:
    ReadingAsNobody() : m_before(setReadRunner(this)) { }
    ~ReadingAsNobody() override { setReadRunner(m_before); }
    ReadingAsNobody(const ReadingAsNobody &) = delete;
    ReadingAsNobody &operator=(const ReadingAsNobody &) = delete;

    void run(const std::function<void()> &work) override
    {
        const auto asNobody = [&work] {
            const AccessAsNobody unprivileged;
            work();
        };
        if (m_before)
            m_before->run(asNobody);
        else
            asNobody();
    }

private:
    ReadRunner *m_before;
};

// Makes the file of a row in `files`, presses `load` and, once the window's file dialog is up,
// types the file's path into it and presses Open, as a user would. A dialog that does not take
// the path (it enters a folder, or refuses the name) is then cancelled. Returns the text of every
// message box shown meanwhile, each answered with OK.
inline QStringList loadThroughDialog(QWidget *load, const TempFiles &files, const QString &kind,
    const QString &name, const QByteArray &bytes)
{
    const bool changes
        = kind == QLatin1String("removed") || kind == QLatin1String("made unreadable");
    const QString path = kind == QLatin1String("file") || changes ? files.write(name, bytes)
                                                                  : makeSpecial(files, kind);
    if (changes) // an unprivileged user may pass through the folder
        ::chmod(QFile::encodeName(files.path(QString())).constData(), 0711);

    QStringList told;
    std::optional<ReadingAsNobody> unprivileged;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            told.append(box->text());
            box->accept();
        }
    });
    watch.start();
    widgetchecks::whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        // Once the dialog has taken the path and before the window opens the file.
        if (changes)
            QObject::connect(
                dialog, &QDialog::accepted, &watch,
                [&] {
                    change(path, kind);
                    unprivileged.emplace();
                },
                Qt::SingleShotConnection);
        widgetchecks::typeIntoDialog(dialog, path);
        // Open has done what it does by the time the click returns, a message box included.
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(load, Qt::LeftButton);
    unprivileged.reset();
    return told;
}

} // namespace hostile
