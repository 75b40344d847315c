#pragma once

#include "testing/hostilefiles.h"
#include "testing/widgetchecks.h"
#include "testing/workundertest.h"
#include "text/textfileloader.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <optional>

// Choosing the files of hostile::addWindowRows through a window's real file dialog.
namespace hostile {

// While it lives, the loads `work` runs open their files as an unprivileged user would, on the
// thread that reads them.
class ReadingAsNobody
{
public:
    explicit ReadingAsNobody(WorkUnderTest &work) : m_work(work)
    {
        m_work.around = [](const std::function<void()> &read) {
            const AccessAsNobody unprivileged;
            read();
        };
    }
    ~ReadingAsNobody() { m_work.around = nullptr; }
    ReadingAsNobody(const ReadingAsNobody &) = delete;
    ReadingAsNobody &operator=(const ReadingAsNobody &) = delete;

private:
    WorkUnderTest &m_work;
};

// Makes the file of a row in `files`, presses `load` and, once the window's file dialog is up,
// types the file's path into it and presses Open, as a user would. A dialog that does not take
// the path (it enters a folder, or refuses the name) is then cancelled. A file changed once chosen
// is read through `work` as an unprivileged user. Returns, once `loading` says the load is over,
// the text of every message box shown meanwhile, each answered with OK.
inline QStringList loadThroughDialog(QWidget *load, WorkUnderTest &work,
    const std::function<bool()> &loading, const TempFiles &files, const QString &kind,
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
                    unprivileged.emplace(work);
                },
                Qt::SingleShotConnection);
        widgetchecks::typeIntoDialog(dialog, path);
        // Open has done what it does by the time the click returns, a message box included.
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(load, Qt::LeftButton);
    // A message comes, if one does, once the load is over.
    if (!QTest::qWaitFor([&] { return !loading() && !QApplication::activeModalWidget(); }))
        told.append(QStringLiteral("(the load did not end)"));
    return told;
}

} // namespace hostile
