/*
 * Drives QtFileChooser through the real modal file dialog. A dialog test first queues a callback
 * with whenModalOpens and then calls showOpen(), which blocks while the callback types, picks or
 * cancels inside the dialog's own loop; queued afterwards, the callback could not help to end that
 * call. What the callback saw is kept in locals and compared once showOpen() has returned. Around
 * each test, init() and cleanup() set up and take down a fresh working folder and a watchdog for
 * dialogs left open.
 */
#include "qtfilechooser.h"
#include "support/tempfiles.h"
#include "support/widgetchecks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// Descriptions and patterns alternate between the bars, which makes three entries.
// patternsMatchAsOnWindows() picks the last by its index, 2.
const QString kFilter
    = QStringLiteral("Text Files(*.txt)|*.txt|Richtext Files(*.rtf)|*.rtf|All Files(*.*)|*.*");

// The object name is that of Qt's own dialog. The result is null if the dialog has no such child.
QLineEdit *nameBox(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// The names the dialog's list shows, once its folder has been read.
QStringList listed(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    QStringList names;
    if (!view)
        return names;
    QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    // The model is a tree, so the rows are counted under the view's root, the folder on show.
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    // Sorted by character code whatever the view's order, so capitals come first: README stands
    // before a.txt in the expected lists.
    names.sort();
    return names;
}

// The default extension is given as a pattern, yet typedName() expects it to turn notes into
// notes.Txt. The starting name is a pattern too, and cancelling must leave it in place.
void configure(QtFileChooser &chooser)
{
    chooser.setDialogTitle(QStringLiteral("File Open"));
    chooser.setDefaultExt(QStringLiteral("*.Txt"));
    chooser.setFilter(kFilter);
    chooser.setFileName(QStringLiteral("*.Txt"));
}

} // namespace

using namespace widgetchecks;

class tst_QtFileChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void nameFilters_data();
    void nameFilters();
    void showsItsSettings();
    void typedPathIsChosen();
    void cancelKeepsFileName();
    void patternsMatchAsOnWindows();
    void returnWithNamesListedLeavesNoPopup();
    void typedName_data();
    void typedName();

private:
    std::unique_ptr<TempFiles> m_files;
    // The working folder belongs to the whole process, so cleanup() has to put it back.
    QString m_previousFolder;
    QWidget m_window;
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

void tst_QtFileChooser::init()
{
    m_watchdog = std::make_unique<ModalWatchdog>();

    // The dialog opens in the working folder: make that a fresh one.
    m_files = std::make_unique<TempFiles>();
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_files->path(QString())));
}

void tst_QtFileChooser::cleanup()
{
    // Goes while the test is still running, because its destructor fails the test for a window
    // that was awaited and never came.
    m_watchdog.reset();
    // Leaves the test's folder before m_files, which provides it, is destroyed.
    QDir::setCurrent(m_previousFolder);
    m_files.reset();
}

void tst_QtFileChooser::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");

    // The last pattern turns from *.* into *, since Qt's wildcard would want a dot in the name and
    // pass over README.
    QTest::newRow("the programs' filter")
        << kFilter
        << QStringList { "Text Files(*.txt) (*.txt)", "Richtext Files(*.rtf) (*.rtf)",
               "All Files(*.*) (*)" };
    QTest::newRow("several patterns in one entry")
        << "Pictures|*.png;*.JPG" << QStringList { "Pictures (*.png *.JPG)" };
    // Three parts make one pair, Text with *.txt; Lonely has no partner.
    QTest::newRow("a description without its pattern is dropped")
        << "Text|*.txt|Lonely" << QStringList { "Text (*.txt)" };
}

void tst_QtFileChooser::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(QtFileChooser::nameFilters(filter), qtFilters);
}

void tst_QtFileChooser::showsItsSettings()
{
    QtFileChooser chooser(&m_window);
    configure(chooser);
    QString title, typed;
    QStringList entries;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        typed = nameBox(dialog)->text();
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        // Without the combo box the list stays empty, and the comparison below fails instead of
        // the loop crashing.
        for (int i = 0; types && i < types->count(); ++i)
            entries.append(types->itemText(i));
        dialog->reject();
    });
    QVERIFY(!chooser.showOpen());
    QCOMPARE(title, QStringLiteral("File Open"));
    QCOMPARE(typed, QStringLiteral("*.Txt"));
    // The box leaves off the pattern that nameFilters() appends: "Text Files(*.txt) (*.txt)" shows
    // as "Text Files(*.txt)".
    QCOMPARE(
        entries, (QStringList { "Text Files(*.txt)", "Richtext Files(*.rtf)", "All Files(*.*)" }));
    // The other tests rely on this, as they find the dialog's widgets by Qt's object names.
    QVERIFY(chooser.dialog()->testOption(QFileDialog::DontUseNativeDialog));
}

void tst_QtFileChooser::typedPathIsChosen()
{
    const QString path = m_files->write(QStringLiteral("chosen file.txt"), "x");
    QtFileChooser chooser(&m_window);
    configure(chooser);
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    QVERIFY(chooser.showOpen());
    QCOMPARE(chooser.fileName(), path);
}

void tst_QtFileChooser::cancelKeepsFileName()
{
    QtFileChooser chooser(&m_window);
    configure(chooser);
    whenModalOpens<QFileDialog>(
        [](QFileDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QVERIFY(!chooser.showOpen());
    QCOMPARE(chooser.fileName(), QStringLiteral("*.Txt"));
}

void tst_QtFileChooser::patternsMatchAsOnWindows()
{
    for (const char *name : { "NOTES.TXT", "a.txt", "README", "page.rtf", "b.txt.bak" })
        m_files->write(QLatin1String(name), "x");
    QtFileChooser chooser(&m_window);
    configure(chooser);
    QStringList asText, asAll;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        // A dialog opens where the last one was left: bring it here.
        dialog->setDirectory(m_files->path(QString()));
        // The folder is read in the background, so the count is awaited before the names are
        // taken. Should it never come, the macro returns from this callback only and the dialog
        // stays up until the watchdog closes it.
        QTRY_COMPARE(listed(dialog).size(), 2);
        asText = listed(dialog);
        dialog->selectNameFilter(dialog->nameFilters().at(2));
        QTRY_COMPARE(listed(dialog).size(), 5);
        asAll = listed(dialog);
        dialog->reject();
    });
    chooser.showOpen();
    QCOMPARE(asText, (QStringList { "NOTES.TXT", "a.txt" }));
    QCOMPARE(asAll, (QStringList { "NOTES.TXT", "README", "a.txt", "b.txt.bak", "page.rtf" }));
}

void tst_QtFileChooser::returnWithNamesListedLeavesNoPopup()
{
    // Return while the completer lists matching names: the dialog closes, and nothing of it may
    // stay behind holding the pointer.
    m_files->write(QStringLiteral("notes.Txt"), "x");
    // Both names begin with the text typed below, so the completer has more than one to offer.
    m_files->write(QStringLiteral("notes.Txt.old"), "x");
    QtFileChooser chooser(&m_window);
    configure(chooser);
    // Proves that the popup came up, without which the last check would mean nothing. Within this
    // test it hides the function of the same name.
    bool listed = false;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path(QString()));
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("notes.Txt"));
        QTRY_VERIFY(QApplication::activePopupWidget());
        listed = true;
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        // The first Return may only have closed the list of names; the dialog then needs another.
        if (dialog->isVisible())
            QTest::keyClick(edit, Qt::Key_Return);
    });
    QVERIFY(chooser.showOpen());
    QVERIFY(listed);
    QCOMPARE(chooser.fileName(), m_files->path(QStringLiteral("notes.Txt")));
    QVERIFY(!QApplication::activePopupWidget());
}

// An empty chosen means that the dialog must refuse the name.
void tst_QtFileChooser::typedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("a name without a dot that exists is opened as it is") << "README"
                                                                         << "README";
    QTest::newRow("a name that finds no file gets the default extension") << "notes"
                                                                          << "notes.Txt";
    // With the extension added, report becomes report.Txt, which finds REPORT.TXT; the name
    // expected back is the one on disk.
    QTest::newRow("the extension matches in any case") << "report"
                                                       << "REPORT.TXT";
    QTest::newRow("a full name is taken as typed") << "notes.Txt"
                                                   << "notes.Txt";
    QTest::newRow("a missing name is refused") << "absent.txt"
                                               << "";
    QTest::newRow("a pattern is refused") << "*.Txt"
                                          << "";
}

void tst_QtFileChooser::typedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    for (const char *name : { "README", "notes.Txt", "REPORT.TXT" })
        m_files->write(QLatin1String(name), "x");
    QtFileChooser chooser(&m_window);
    configure(chooser);
    bool refused = false;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path(QString()));
        // A refused name leaves the dialog up, perhaps with a message box over it.
        QTimer::singleShot(500, dialog, [&refused, dialog] {
            refused = dialog->isVisible();
            // Closes whatever is on top, a message box before the dialog beneath it, until
            // showOpen() can return.
            while (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        // Comes after the timer is set: the click may open a message box whose loop holds this
        // call until the timer closes it.
        typeIntoDialog(dialog, typed);
    });
    const bool opened = chooser.showOpen();
    if (chosen.isEmpty()) {
        QVERIFY(!opened);
        QVERIFY(refused);
        // Refusing must not create the file either, be it absent.txt or one literally named *.Txt.
        QVERIFY(!QFile::exists(m_files->path(typed)));
        return;
    }
    QVERIFY(opened);
    QCOMPARE(chooser.fileName(), m_files->path(chosen));
}

// Creates the QApplication before the test object, whose member m_window is a widget and needs
// one.
QTEST_MAIN(tst_QtFileChooser)
#include "tst_qtfilechooser.moc"
