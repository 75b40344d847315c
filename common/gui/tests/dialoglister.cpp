// Opens the programs' file dialog, has it list the folder given with all its files shown, and
// closes it once the entries named after the folder are listed. tst_qtfilechooser runs it under
// strace to see which files the dialog opens: it marks where the listing starts and where it is
// done by trying to open two paths that do not exist.
//
//   dialog_lister FOLDER [ENTRY...]

#include "opening/qtfilechooser.h"
#include "text/textfileloader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

void mark(const char *where)
{
    const int fd = ::open(where, O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

QStringList listed(QFileDialog *dialog)
{
    QStringList names;
    if (auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("treeView"))) {
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names.append(view->model()->index(row, 0, root).data().toString());
    }
    return names;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: dialog_lister FOLDER [ENTRY...]\n");
        return 2;
    }
    const QString folder = arguments[1];
    const QStringList wanted = arguments.mid(2);

    QWidget window;
    window.show();
    QtFileChooser chooser(&window);
    const OpenDialogSettings settings;
    chooser.setDialogTitle(settings.title);
    chooser.setDefaultExt(settings.defaultExt);
    chooser.setFilter(settings.filter);
    chooser.setFileName(settings.fileName);

    int shown = -1;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (shown < 0) {
            mark("/nonexistent/dialog-lister/listing");
            // Every file listed, in the view that has a column for each one's type.
            dialog->selectNameFilter(dialog->nameFilters().at(2)); // All Files
            dialog->setViewMode(QFileDialog::Detail);
            dialog->setDirectory(folder);
            shown = 0;
            return;
        }
        const QStringList names = listed(dialog);
        for (const QString &name : wanted) {
            if (!names.contains(name))
                return;
        }
        shown = int(names.size());
        mark("/nonexistent/dialog-lister/listed");
        poll.stop();
        dialog->reject();
    });
    poll.start();
    chooser.showOpen();
    std::printf("%d entries listed\n", shown);
    return shown > 0 ? 0 : 1;
}
