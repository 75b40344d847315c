#pragma once

#include "support/hostilefiles.h"
#include "support/widgetchecks.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <optional>

// Choosing the files of hostile::addWindowRows through a window's real file dialog.
namespace hostile {

// Makes the file of a row in `files`, presses `load` and, once the window's file dialog is up,
// types the file's path into it and presses Open, as a user would. A dialog that does not take
// the path (it opens a folder, or finds no file) is cancelled a second later. Returns the text
// of every message box shown meanwhile, each answered with OK.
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
    QElapsedTimer typed;
    std::optional<AccessAsNobody> unprivileged;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            told.append(box->text());
            box->accept();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (typed.isValid() && typed.hasExpired(1000))
                dialog->reject();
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
        typed.start();
    });
    QTest::mouseClick(load, Qt::LeftButton);
    unprivileged.reset();
    return told;
}

} // namespace hostile
