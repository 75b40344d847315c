/*
 * Drives a real QtFileChooser dialog through its widgets and checks what it shows, which names it
 * takes, what it leaves on disk and how it follows its window's zoom and colours. showOpen() does
 * not return while the dialog is up, so a test first hands whenModalOpens the steps to take in it,
 * then calls showOpen() and compares what those steps noted in local variables. configure() gives
 * a chooser the same settings throughout, and whileOpen() with look() measures a dialog that is
 * up. Files come from a fresh folder made for the test, which is also the working folder while it
 * runs. The dialog's parts are found by the object names Qt gives them, so the tests need Qt's own
 * dialog and not the desktop's.
 */
#include "look/windowlook.h"
#include "opening/qtfilechooser.h"
#include "store/qtsettingscopy.h"
#include "testing/hostilefiles.h"
#include "testing/lookchecks.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

// Descriptions and patterns alternate between the bars, four pairs in all. The order matters:
// tests pick All Files as nameFilters().at(2), so an entry put in before it would change what they
// select.
const QString kFilter
    = QStringLiteral("Text Files(*.txt)|*.txt|Richtext Files(*.rtf)|*.rtf|All Files(*.*)|*.*"
                     "|Books and documents|*.epub;*.pdf;*.odt;*.docx;*.html;*.htm;*.xhtml;*.md;"
                     "*.markdown");

// The name is the one Qt's own dialog gives its edit box. A native dialog has no such child, and
// the callers use the result without a null check.
QLineEdit *nameBox(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// The names the dialog's list shows, once its folder has been read.
QStringList listed(QFileDialog *dialog)
{
    // The listView child holds the plain list. The detailed one is a separate view, treeView, with
    // a root index of its own.
    auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    // Without a view the result is an empty list, so a caller that waits for a name fails its
    // check instead of crashing.
    QStringList names;
    if (!view)
        return names;
    QAbstractItemModel *model = view->model();
    // The model is a tree of folders, so rows are counted under the view's root, the folder shown,
    // and not at the top of the model.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    // Sorting makes the result independent of the view's order. Strings compare by character code,
    // so capitals come first: NOTES.TXT stands before a.txt, and expected lists must be written
    // that way.
    names.sort();
    return names;
}

// The file name set here is a pattern and not a file, so a test that still reads "*.Txt" from
// fileName() afterwards knows that nothing was chosen. Calling this again on the same chooser
// repeats the settings exactly, which reopensInTheLastFolder relies on.
void configure(QtFileChooser &chooser)
{
    chooser.setDialogTitle(QStringLiteral("File Open"));
    chooser.setDefaultExt(QStringLiteral("*.Txt"));
    chooser.setFilter(kFilter);
    chooser.setFileName(QStringLiteral("*.Txt"));
}

// A window of the programs' kind as the dialog sees it: one with a look, at `percent` and in
// `scheme`.
struct LookedWindow
{
    // The member window is built before this body runs, so the look can be attached to it here
    // although it is declared further down.
    LookedWindow(int percent, ColourScheme scheme)
    {
        auto *look = new WindowLook(&window);
        // The zoom is a factor and not a percentage: 200 becomes 2.0.
        look->setZoom(percent / 100.0);
        look->setScheme(scheme);
    }
    QWidget window;
};

// What the dialog shows, measured while it is up.
struct DialogSeen
{
    // Plain values copied out of the dialog, so two dialogs can be compared after both have gone.
    QString title;
    QStringList texts; // its labels' and buttons' words, and what screen readers are told
    qreal points = 0; // the name box's letters
    qreal namesPoints = 0; // those of the names it offers as one types
    int rowHeight = 0;
    QSize icon; // the list's icons
    int openHeight = 0;
    // The size of the Back button, which stands for the dialog's tool buttons.
    QSize toolButton;
    QFileDialog::Options options;
    // Whether the dialog without its window frame lies inside the part of the screen that is free
    // for windows.
    bool onScreen = false;
    QList<int> columns; // the detailed list's
    QList<int> panes; // the places beside the list, and the list
};

// Call this only while the dialog is up and its list has at least one entry: the row height is
// that of the first row, and an empty list would give 0. whileOpen() sees to both. The child
// widgets are used without null checks.
DialogSeen look(QFileDialog *dialog)
{
    DialogSeen seen;
    seen.title = dialog->windowTitle();
    // The search goes through all levels of children, in the same order for dialogs built alike,
    // so the texts of two dialogs can be compared item by item.
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        seen.texts << label->text();
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        seen.texts << button->text() << button->toolTip();
        // The accessibility call takes a non-const object, hence the cast; only the name is read
        // through it.
        if (QAccessibleInterface *a
            = QAccessible::queryAccessibleInterface(const_cast<QAbstractButton *>(button)))
            seen.texts << a->text(QAccessible::Name);
    }
    seen.points = nameBox(dialog)->font().pointSizeF();
    // popup() returns the completer's list even while it is hidden, so its letters can be measured
    // without typing anything.
    seen.namesPoints = nameBox(dialog)->completer()->popup()->font().pointSizeF();
    auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
    seen.rowHeight = list->visualRect(first).height();
    // A view with no icon size of its own draws icons at the style's small size. That metric is
    // one number, so it is spread over both sides: 16 gives 16 x 16.
    seen.icon = list->iconSize().isValid()
        ? list->iconSize()
        : QSize(1, 1) * list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    seen.openHeight = buttons->button(QDialogButtonBox::Open)->height();
    seen.toolButton = dialog->findChild<QToolButton *>(QStringLiteral("backButton"))->size();
    seen.options = dialog->options();
    seen.onScreen = dialog->screen()->availableGeometry().contains(dialog->geometry());
    // The header belongs to the detailed view. Its column widths can be read while the plain list
    // is the one showing.
    const QHeaderView *header = dialog->findChild<QAbstractItemView *>(QStringLiteral("treeView"))
                                    ->findChild<QHeaderView *>();
    for (int i = 0; i < header->count(); ++i)
        seen.columns << header->sectionSize(i);
    seen.panes = dialog->findChild<QSplitter *>(QStringLiteral("splitter"))->sizes();
    return seen;
}

// Opens `chooser`'s dialog on `file`'s folder, and once its list shows `file` has `act` look at it
// before it is cancelled.
void whileOpen(QtFileChooser &chooser, const QString &file, std::function<void(QFileDialog *)> act)
{
    // The steps are set up before showOpen(), which returns only once the dialog has closed. act
    // is copied into the lambda, while file is held by reference and outlives the call.
    widgetchecks::whenModalOpens<QFileDialog>([&file, act](QFileDialog *dialog) {
        // A dialog opens where the last one was left: bring it here.
        dialog->setDirectory(QFileInfo(file).path());
        // The folder is read in the background, so the list fills some time after setDirectory()
        // returns. Acting at once could find it empty.
        QTRY_VERIFY(listed(dialog).contains(QFileInfo(file).fileName()));
        act(dialog);
        dialog->reject();
    });
    // The steps end in reject(), so false is the expected answer here and not a failure to open.
    QVERIFY(!chooser.showOpen());
}

} // namespace

using namespace widgetchecks;

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the one of
// the same name, which then runs once for each row with a fresh folder and watchdog from init().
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
    void pastedNulIsRefused();
    void reopensInTheLastFolder();
    void dialogChangesNoFile();
    void listingOpensNoFile_data();
    void listingOpensNoFile();
    void qtsNotesComeBack();
    void qtsNotesThatAreNoFileHoldNothingUp_data();
    void qtsNotesThatAreNoFileHoldNothingUp();
    void dialogAtTheWindowsLook_data();
    void dialogAtTheWindowsLook();
    void nextRunOpensAtTheSameSizes();
    void dialogStaysOnASmallScreen_data();
    void dialogStaysOnASmallScreen();
    void ownMessageKeepsTheZoom_data();
    void ownMessageKeepsTheZoom();

private:
    // Remade for each test and each data row, so files written by one are not there for the next.
    std::unique_ptr<TempFiles> m_files;
    // The working folder as it was before init() changed it; cleanup() goes back to it.
    QString m_previousFolder;
    // The parent for tests that do not care about zoom or colours. It has no look of its own here,
    // and all tests share it.
    QWidget m_window;
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

// Runs before each test and before each row of its data.
void tst_QtFileChooser::init()
{
    m_watchdog = std::make_unique<ModalWatchdog>();

    // The dialog opens in the working folder: make that a fresh one.
    m_files = std::make_unique<TempFiles>();
    // Read before the change below; afterwards the old folder could no longer be found out.
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_files->path(QString())));
}

// Runs after each test, a failed one included. The working folder is set back before m_files goes,
// so the process does not stand in a folder that is being given up.
void tst_QtFileChooser::cleanup()
{
    m_watchdog.reset();
    QDir::setCurrent(m_previousFolder);
    m_files.reset();
}

// Each row pairs a filter in the form with bars with the list Qt expects: a description, then its
// patterns in brackets with spaces between them.
void tst_QtFileChooser::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");

    // Brackets in a description stay and the pattern's are added after them, hence "Text
    // Files(*.txt) (*.txt)". The pattern *.* becomes *, since to Qt *.* asks for a dot in the name
    // and README would be left out.
    QTest::newRow("the programs' filter")
        << kFilter
        << QStringList { "Text Files(*.txt) (*.txt)", "Richtext Files(*.rtf) (*.rtf)",
               "All Files(*.*) (*)",
               "Books and documents (*.epub *.pdf *.odt *.docx *.html *.htm *.xhtml *.md "
               "*.markdown)" };
    // The semicolon between patterns becomes a space, and the patterns keep their case.
    QTest::newRow("several patterns in one entry")
        << "Pictures|*.png;*.JPG" << QStringList { "Pictures (*.png *.JPG)" };
    // Three parts make one pair and a remainder. The remainder yields no entry, since there is
    // nothing it could match.
    QTest::newRow("a description without its pattern is dropped")
        << "Text|*.txt|Lonely" << QStringList { "Text (*.txt)" };
}

// nameFilters() is static, so the conversion is checked without a window or a dialog.
void tst_QtFileChooser::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(QtFileChooser::nameFilters(filter), qtFilters);
}

// The values are noted while the dialog is up and compared after it has closed, so a failed
// comparison cannot leave the dialog open.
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
        // If the types box is missing the loop does not run, and the empty list fails the
        // comparison below.
        for (int i = 0; types && i < types->count(); ++i)
            entries.append(types->itemText(i));
        dialog->reject();
    });
    QVERIFY(!chooser.showOpen());
    QCOMPARE(title, QStringLiteral("File Open"));
    QCOMPARE(typed, QStringLiteral("*.Txt"));
    // The box shows the descriptions without the patterns added for Qt: "Text Files(*.txt)
    // (*.txt)" appears as "Text Files(*.txt)".
    QCOMPARE(entries,
        (QStringList { "Text Files(*.txt)", "Richtext Files(*.rtf)", "All Files(*.*)",
            "Books and documents" }));
    // The lookups by object name throughout these tests depend on this option.
    QVERIFY(chooser.dialog()->testOption(QFileDialog::DontUseNativeDialog));
}

// A full path typed into the name box is taken as it stands, the space in its name included.
void tst_QtFileChooser::typedPathIsChosen()
{
    const QString path = m_files->write(QStringLiteral("chosen file.txt"), "x");
    QtFileChooser chooser(&m_window);
    configure(chooser);
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    QVERIFY(chooser.showOpen());
    QCOMPARE(chooser.fileName(), path);
}

// Escape stands for a user who backs out: showOpen() says false, and the name set beforehand is
// still there.
void tst_QtFileChooser::cancelKeepsFileName()
{
    QtFileChooser chooser(&m_window);
    configure(chooser);
    whenModalOpens<QFileDialog>(
        [](QFileDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QVERIFY(!chooser.showOpen());
    QCOMPARE(chooser.fileName(), QStringLiteral("*.Txt"));
}

// The names cover capitals (NOTES.TXT), no dot at all (README) and the extension in the middle
// (b.txt.bak). Text Files is to list the first two names only, and All Files all five.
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
        // The count shows when the listing is done: of the five files only NOTES.TXT and a.txt end
        // in .txt in some case.
        QTRY_COMPARE(listed(dialog).size(), 2);
        asText = listed(dialog);
        // Entry 2, counted from 0, is All Files in kFilter.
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
    // A second name that begins the same way keeps something for the completer to offer even when
    // "notes.Txt" has been typed in full.
    m_files->write(QStringLiteral("notes.Txt.old"), "x");
    QtFileChooser chooser(&m_window);
    configure(chooser);
    // Hides the function listed() within this test. It proves that the popup really came up,
    // without which the rest would show nothing.
    bool listed = false;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path(QString()));
        dialog->activateWindow();
        // Keys and the completer's popup need the active window, and activation comes from the
        // window system some time after the request.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("notes.Txt"));
        QTRY_VERIFY(QApplication::activePopupWidget());
        listed = true;
        // Return goes to the popup because an open popup is what receives the keyboard.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        // The first Return may do no more than close the popup. If the dialog is still up, a
        // second one in the name box opens the file.
        if (dialog->isVisible())
            QTest::keyClick(edit, Qt::Key_Return);
    });
    QVERIFY(chooser.showOpen());
    QVERIFY(listed);
    QCOMPARE(chooser.fileName(), m_files->path(QStringLiteral("notes.Txt")));
    QVERIFY(!QApplication::activePopupWidget());
}

void tst_QtFileChooser::typedName_data()
{
    // How the dialog acts on what chooseTypedName decides (tst_typedname has the decisions).
    QTest::addColumn<QString>("typed");
    // A name relative to the test's folder.
    QTest::addColumn<QString>("chosen"); // empty when the dialog refuses the name and stays
    QTest::addColumn<QString>("told"); // the message box the dialog shows, if any

    // README exists without an extension, so the default one must not be added to it.
    QTest::newRow("a name that is there is opened as it is") << "README"
                                                             << "README" << QString();
    // There is no file called report; with the default extension added the name matches
    // REPORT.TXT, and the chooser returns the name as it is on disk.
    QTest::newRow("a name that finds nothing gets the default extension, in any case")
        << "report"
        << "REPORT.TXT" << QString();
    QTest::newRow("a missing name is refused and told")
        << "absent.txt" << QString()
        << QStringLiteral("absent.txt\nFile not found.\nCheck the file name and try again.");
    QTest::newRow("a link to itself is refused with the system's reason")
        << "loop.txt" << QString()
        << QStringLiteral("Cannot open \u201cloop.txt\u201d: Too many levels of symbolic links.");
    // With both other columns empty, the dialog must stay open and no message is expected.
    QTest::newRow("a pattern is refused without a word") << "*.Txt" << QString() << QString();
}

void tst_QtFileChooser::typedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, told);
    for (const char *name : { "README", "notes.Txt", "REPORT.TXT" })
        m_files->write(QLatin1String(name), "x");
    // Target and link are the same path, so following the link leads back to itself until the
    // system gives up.
    QFile::link(
        m_files->path(QStringLiteral("loop.txt")), m_files->path(QStringLiteral("loop.txt")));
    QtFileChooser chooser(&m_window);
    configure(chooser);
    bool refused = false;
    QString shown;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path(QString()));
        // The answer to the message box is set up before the name is typed, because the box holds
        // up the click on Open until it is closed.
        if (!told.isEmpty()) {
            whenModalOpens<QMessageBox>([&shown](QMessageBox *box) {
                shown = box->text();
                box->accept();
            });
        }
        typeIntoDialog(dialog, typed);
        // Open has done what it does by the time the click returns, a message box included.
        refused = dialog->isVisible();
        // A refused name leaves the dialog open, and showOpen() would not return unless it is
        // closed here.
        if (refused)
            dialog->reject();
    });
    const bool opened = chooser.showOpen();
    QCOMPARE(shown, told);
    // A refusal must also leave nothing behind: no file with the typed name may have been made.
    // For loop.txt, exists() follows the link, finds no file and so says false as well.
    if (chosen.isEmpty()) {
        QVERIFY(!opened);
        QVERIFY(refused);
        QVERIFY(!QFile::exists(m_files->path(typed)));
        return;
    }
    QVERIFY(opened);
    QCOMPARE(chooser.fileName(), m_files->path(chosen));
}

void tst_QtFileChooser::pastedNulIsRefused()
{
    // Cut at the NUL, the name would be drop.txt, which is there.
    m_files->write(QStringLiteral("drop.txt"), "x");
    QtFileChooser chooser(&m_window);
    configure(chooser);
    QString shown;
    bool refused = false;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path(QString()));
        auto *edit = nameBox(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        edit->setFocus();
        edit->clear();
        // The length is given because the conversion would otherwise stop at the NUL: 8 characters
        // for drop.txt, 1 for the NUL and 5 for .evil make 14.
        QApplication::clipboard()->setText(QString::fromUtf16(u"drop.txt\0.evil", 14));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // Shows that the name box kept all 14 characters. Had it cut or dropped the NUL, the
        // refusal below would be tested on a different name.
        QCOMPARE(edit->text().size(), 14);
        whenModalOpens<QMessageBox>([&shown](QMessageBox *box) {
            shown = box->text();
            box->accept();
        });
        QAbstractButton *open
            = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        // Open is enabled in response to the text, which may happen a little later; a click on a
        // disabled button would do nothing.
        QTRY_VERIFY(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
        refused = dialog->isVisible();
        dialog->reject();
    });
    QVERIFY(!chooser.showOpen());
    QVERIFY(refused);
    // The message writes the NUL as a backslash and a 0, so the whole name can be read, including
    // the part after it.
    QCOMPARE(shown,
        QStringLiteral("Cannot open \u201cdrop.txt\\0.evil\u201d: a file's name cannot hold a NUL "
                       "character (shown as \\0)."));
}

void tst_QtFileChooser::reopensInTheLastFolder()
{
    // The chooser keeps its dialog, which opens again where the last file was chosen, though the
    // loader gives it the same settings every time.
    QVERIFY(QDir().mkdir(m_files->path(QStringLiteral("letters"))));
    m_files->write(QStringLiteral("letters/first.txt"), "x");
    QtFileChooser chooser(&m_window);
    configure(chooser);
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path(QStringLiteral("letters")));
        typeIntoDialog(dialog, QStringLiteral("first.txt"));
    });
    QVERIFY(chooser.showOpen());
    QCOMPARE(chooser.fileName(), m_files->path(QStringLiteral("letters/first.txt")));
    // Kept to check further down that the second showOpen() uses this same dialog and not a new
    // one.
    QFileDialog *const first = chooser.dialog();

    // The same settings once more, as before each opening. They must not send the dialog back to
    // the folder it started in.
    configure(chooser);
    QString reopenedIn;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        reopenedIn = dialog->directory().absolutePath();
        dialog->reject();
    });
    QVERIFY(!chooser.showOpen());
    QCOMPARE(chooser.dialog(), first);
    QCOMPARE(reopenedIn, m_files->path(QStringLiteral("letters")));
}

namespace {

// Finds the entry by its shown name under the view's root. An invalid index means it is not
// listed, or not yet, so callers can wait on isValid().
QModelIndex entry(QAbstractItemView *view, const QString &name)
{
    QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString() == name)
            return model->index(row, 0, root);
    }
    return {};
}

} // namespace

void tst_QtFileChooser::dialogChangesNoFile()
{
    // Whatever a user does in the dialog, it deletes, renames and creates nothing: its context
    // menu offers none of that, its New Folder button does nothing, and a file and a folder
    // survive every key it has, in both its views.
    m_files->write(QStringLiteral("keep.txt"), "kept");
    QVERIFY(QDir().mkdir(m_files->path(QStringLiteral("folder"))));
    // Hidden entries count too, so a file made under a name with a leading dot would be noticed.
    // The lambda reads the folder anew each time, before the dialog and after it.
    const auto entries = [this] {
        return QDir(m_files->path(QString()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();

    // Should the dialog ask whether to delete, the answer is yes.
    QTimer yes;
    // Looks every 10 ms for a message box with a Yes button and presses it. The timer keeps firing
    // while the dialog is up, because a modal dialog runs an event loop of its own.
    yes.setInterval(10);
    connect(&yes, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            if (QAbstractButton *button = box->button(QMessageBox::Yes))
                button->click();
    });
    yes.start();

    QtFileChooser chooser(&m_window);
    configure(chooser);
    QStringList offered;
    QStringList changeable; // entries that may be renamed or dropped on
    // Starts as true, so the test fails if the steps in the dialog are never reached.
    bool newFolderWorks = true;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path(QString()));
        dialog->selectNameFilter(dialog->nameFilters().at(2)); // All Files
        auto *newFolder = dialog->findChild<QAbstractButton *>(QStringLiteral("newFolderButton"));
        // A button that is missing, hidden or disabled is equally fine; only one that can be seen
        // and pressed counts as working.
        newFolderWorks = newFolder && newFolder->isVisible() && newFolder->isEnabled();
        // Two views with two entries each make four rounds, hence the four menus expected at the
        // end.
        for (const auto &[mode, name] : { std::pair { QFileDialog::List, "listView" },
                 std::pair { QFileDialog::Detail, "treeView" } }) {
            dialog->setViewMode(mode);
            auto *view = dialog->findChild<QAbstractItemView *>(QLatin1String(name));
            QVERIFY(view);
            QTRY_VERIFY(entry(view, QStringLiteral("keep.txt")).isValid()
                && entry(view, QStringLiteral("folder")).isValid());
            for (const QString &target : { QStringLiteral("keep.txt"), QStringLiteral("folder") }) {
                // Looked up again in each view, as an index belongs to the model of the view it
                // came from.
                const QModelIndex index = entry(view, target);
                // An editable entry could be renamed in place, and one that takes drops could have
                // files moved into it.
                if (index.flags() & (Qt::ItemIsEditable | Qt::ItemIsDropEnabled))
                    changeable.append(target);
                // Set up before the signal below, which is what brings the menu up. Object names
                // are noted instead of captions, since captions change with the language.
                whenPopupOpens<QMenu>([&offered](QMenu *menu) {
                    for (const QAction *action : menu->actions())
                        if (action->isVisible() && !action->isSeparator())
                            offered.append(action->objectName());
                    menu->close();
                });
                // Sending the signal directly opens the menu without a real right click.
                // visualRect() gives positions in the viewport, which is what the signal carries.
                Q_EMIT view->customContextMenuRequested(view->visualRect(index).center());
                view->setFocus();
                // Delete and F2 act on the current entry, so it must be set before the keys are
                // sent.
                view->setCurrentIndex(index);
                QTest::keyClick(view, Qt::Key_Delete);
                QTest::keyClick(view, Qt::Key_F2);
                // Only an editor that opened takes a new name; the dialog itself would take
                // Return as Open.
                if (auto *editor = view->viewport()->findChild<QLineEdit *>()) {
                    QTest::keyClicks(editor, QStringLiteral("renamed"));
                    QTest::keyClick(editor, Qt::Key_Return);
                }
            }
        }
        dialog->reject();
    });
    chooser.showOpen();
    QVERIFY(!newFolderWorks);
    QVERIFY2(changeable.isEmpty(), qPrintable(changeable.join(QLatin1Char(' '))));
    // Each of the four menus offers to show hidden files, and nothing else.
    QCOMPARE(offered, QStringList(4, QStringLiteral("qt_show_hidden_action")));
    QCOMPARE(entries(), before);
    // The folder's list of names would look the same if the file had been emptied or rewritten, so
    // its content is checked as well.
    QFile kept(m_files->path(QStringLiteral("keep.txt")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
}

void tst_QtFileChooser::listingOpensNoFile_data()
{
    QTest::addColumn<QString>("folder"); // empty: a folder of 2,000 files made here
    QTest::addColumn<QStringList>("entries"); // listed once the listing is done

    // As root, reading /proc/kmsg waits for the kernel's next message, for ever.
    QStringList proc { "cpuinfo", "self", "uptime" };
    // Not every system has this file, and waiting for an entry that is not there would never end.
    if (QFile::exists(QStringLiteral("/proc/kmsg")))
        proc.append(QStringLiteral("kmsg"));
    QTest::newRow("/proc") << QStringLiteral("/proc") << proc;
    // The first and the last name made: even numbers have no extension and odd ones have .txt.
    QTest::newRow("a folder of 2,000 files, half without an extension")
        << QString() << QStringList { "note-0000", "note-1999.txt" };
}

void tst_QtFileChooser::listingOpensNoFile()
{
    // The dialog tells a file's type by its name alone: listing a folder opens none of its files.
    QFETCH(QString, folder);
    QFETCH(QStringList, entries);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    QVERIFY2(!strace.isEmpty(), "strace is missing (./dev test installs it)");
    // Holds the folder of notes and also the trace, which lies beside that folder, so writing the
    // trace does not alter what is listed.
    TempFiles files;
    if (folder.isEmpty()) {
        QVERIFY(QDir().mkdir(files.path(QStringLiteral("notes"))));
        folder = files.path(QStringLiteral("notes"));
        for (int i = 0; i < 2000; ++i) {
            // The number is padded to four digits: 0 gives note-0000, 1 gives note-0001.txt, and
            // so on to note-1999.txt, a thousand of each kind.
            const QString name = QStringLiteral("notes/note-%1%2")
                                     .arg(i, 4, 10, QLatin1Char('0'))
                                     .arg(i % 2 ? QStringLiteral(".txt") : QString());
            files.write(name, "Once upon a time");
        }
    }

    const QString log = files.path(QStringLiteral("strace.log"));
    QProcess lister;
    // LeakSanitizer cannot look for leaks in a process that strace follows.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to the end of the value that is there, so other options that are set stay in force.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    // The offscreen platform lets the lister show its dialog without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    lister.setProcessEnvironment(environment);
    lister.setWorkingDirectory(files.path(QString()));
    // What the lister and strace write as errors goes to the test's own output, where a failed run
    // can be understood.
    lister.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -f strace follows threads too, which is needed because Qt reads folders in a thread of
    // their own. Only calls that open something are recorded.
    lister.start(strace,
        QStringList {
            "-f", "-qq", "-e", "trace=open,openat,openat2", "-o", log, DIALOG_LISTER, folder }
            + entries);
    // A dialog that reads a file that never ends never finishes its listing.
    if (!lister.waitForFinished(120'000)) {
        lister.kill();
        lister.waitForFinished();
        QFAIL("the dialog did not finish listing the folder");
    }
    // Without this check a lister that failed early could pass for one that opened nothing.
    QCOMPARE(lister.exitCode(), 0);

    QFile trace(log);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    // open("path", FLAGS..., openat(AT_FDCWD, "path", FLAGS..., openat2(..., {flags=FLAGS...
    static const QRegularExpression opened(
        QStringLiteral("open(?:at2?)?\\((?:AT_FDCWD, |\\d+, )?\"((?:[^\"\\\\]|\\\\.)*)\", "
                       "\\{?(?:flags=)?([A-Z0-9_|]+)"));
    // The lister marks the start and the end of the listing by trying to open two paths that do
    // not exist, which shows up in the trace. Only what lies between the marks is judged, so files
    // opened while the program starts do not count.
    bool listing = false;
    bool done = false;
    QStringList read;
    // A path counts when it lies directly in the listed folder and was not opened as a folder. The
    // result of the call is not looked at, so an attempt that failed counts as well.
    for (const QByteArray &line : trace.readAll().split('\n')) {
        const QRegularExpressionMatch match = opened.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        const QString path = match.captured(1);
        if (path == QLatin1String("/nonexistent/dialog-lister/listing"))
            listing = true;
        else if (path == QLatin1String("/nonexistent/dialog-lister/listed"))
            done = true;
        else if (listing && !done && QFileInfo(path).absolutePath() == folder
            && !match.captured(2).contains(QLatin1String("O_DIRECTORY")))
            read.append(path);
    }
    // If a mark were missing, no path would have been collected and the check below would pass
    // without having tested anything.
    QVERIFY2(listing && done, "the trace lacks the lister's marks");
    QVERIFY2(read.isEmpty(), qPrintable(read.join(QLatin1Char(' '))));
}

void tst_QtFileChooser::qtsNotesComeBack()
{
    // Qt's dialog notes the folder it was last in, and a dialog of a later run opens there.
    const QString notes = QtSettingsCopy::userFile();
    // Qt's settings folder may not exist yet for this user, and the notes could then not be
    // written.
    QVERIFY(QDir().mkpath(QFileInfo(notes).path()));
    // Notes left by an earlier run would make the check that nothing is written early fail, and
    // could supply the folder expected at the end.
    QFile::remove(notes);
    QVERIFY(QDir().mkdir(m_files->path(QStringLiteral("letters"))));
    m_files->write(QStringLiteral("letters/first.txt"), "x");
    {
        // The inner block ends the chooser's life, and its dialog's, before the notes are read.
        QtFileChooser chooser(&m_window);
        configure(chooser);
        whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(m_files->path(QStringLiteral("letters")));
            typeIntoDialog(dialog, QStringLiteral("first.txt"));
        });
        QVERIFY(chooser.showOpen());
        // Written when the dialog goes, not before.
        QVERIFY(!QFileInfo::exists(notes));
    }
    const QSettings written(notes, QSettings::IniFormat);
    // The folder is noted as a URL and not as a path, so the expected value is turned into one
    // too.
    QCOMPARE(written.value(QStringLiteral("FileDialog/lastVisited")).toUrl(),
        QUrl::fromLocalFile(m_files->path(QStringLiteral("letters"))));
    QFile::remove(notes);
}

void tst_QtFileChooser::qtsNotesThatAreNoFileHoldNothingUp_data()
{
    QTest::addColumn<QString>("kind");
    // Opened by Qt, a FIFO without a writer would hold the File Open window up for good.
    QTest::newRow("a FIFO") << "FIFO";
    QTest::newRow("a folder") << "folder";
}

void tst_QtFileChooser::qtsNotesThatAreNoFileHoldNothingUp()
{
    QFETCH(QString, kind);
    const QString notes = QtSettingsCopy::userFile();
    QVERIFY(QDir().mkpath(QFileInfo(notes).path()));
    QFile::remove(notes);
    // The system calls below need the name in the encoding of the file system.
    const QByteArray native = QFile::encodeName(notes);
    if (kind == QLatin1String("FIFO"))
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(notes));
    // Removes whichever of the two was made: remove() does not take a folder and rmdir() does not
    // take a FIFO, so the call that does not fit has no effect. As a guard it also runs when a
    // check ends the test early.
    const auto cleanup = qScopeGuard([&notes] {
        QFile::remove(notes);
        QDir().rmdir(notes);
    });
    struct stat before
    {
    };
    // lstat looks at the entry itself and does not open it, so it cannot hang on the FIFO.
    QCOMPARE(::lstat(native.constData(), &before), 0);
    // Stays empty for the folder, so readers are counted for the FIFO alone. The watch starts
    // before the chooser exists.
    std::optional<hostile::FifoReaders> readers;
    if (kind == QLatin1String("FIFO"))
        readers.emplace(notes);

    m_files->write(QStringLiteral("notes.txt"), "x");
    {
        QtFileChooser chooser(&m_window);
        configure(chooser);
        whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(m_files->path(QString()));
            typeIntoDialog(dialog, QStringLiteral("notes.txt"));
        });
        QVERIFY(chooser.showOpen());
        QCOMPARE(chooser.fileName(), m_files->path(QStringLiteral("notes.txt")));
    }
    // Asked after the chooser has gone, so the time when notes are written is covered as well as
    // the opening.
    if (readers)
        QCOMPARE(readers->count(), 0);
    struct stat after
    {
    };
    QCOMPARE(::lstat(native.constData(), &after), 0);
    // The same inode and mode mean that the entry is the very one made above: it was neither
    // replaced by a new file nor given other permissions.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
}

void tst_QtFileChooser::dialogAtTheWindowsLook_data()
{
    // The zoom rows in the normal colours compare sizes, and the last row adds the check of
    // contrast in the other colours.
    QTest::addColumn<int>("percent");
    QTest::addColumn<ColourScheme>("scheme");
    QTest::newRow("100 %") << 100 << ColourScheme::Normal;
    QTest::newRow("200 %") << 200 << ColourScheme::Normal;
    QTest::newRow("300 %") << 300 << ColourScheme::Normal;
    QTest::newRow("200 %, light on dark") << 200 << ColourScheme::LightOnDark;
}

void tst_QtFileChooser::dialogAtTheWindowsLook()
{
    QFETCH(int, percent);
    QFETCH(ColourScheme, scheme);
    // The factor expected on all sizes: 300 gives 3.0.
    const qreal f = percent / 100.0;
    const QString notes = m_files->write(QStringLiteral("notes.txt"), "some notes");

    // design holds the dialog at 100 % in the normal colours, seen the one at the row's zoom and
    // colours.
    DialogSeen design, seen;
    {
        // This window and its chooser are gone before the second dialog opens, so the two cannot
        // affect each other while they are measured.
        LookedWindow normal(100, ColourScheme::Normal);
        QtFileChooser chooser(&normal.window);
        configure(chooser);
        whileOpen(chooser, notes, [&design](QFileDialog *dialog) { design = look(dialog); });
    }
    LookedWindow owner(percent, scheme);
    QtFileChooser chooser(&owner.window);
    configure(chooser);
    whileOpen(chooser, notes, [&](QFileDialog *dialog) {
        seen = look(dialog);
        // In the normal colours the dialog must keep the application's palette, and the contrast
        // checks below are skipped. The sizes in seen have been taken by then.
        if (scheme == ColourScheme::Normal) {
            QCOMPARE(dialog->palette(), QApplication::palette(dialog));
            return;
        }
        // Every text in it at 7:1 or more, as painted: the labels, the name box, the types, the
        // columns' names, the list's rows (right of their icons) and the buttons' captions
        // (right of theirs).
        for (const char *name : { "lookInLabel", "fileNameLabel", "fileTypeLabel" })
            lookchecks::verifyTextReads(
                dialog->findChild<QWidget *>(QLatin1String(name)), 0, QLatin1String(name));
        for (const char *name : { "fileNameEdit", "fileTypeCombo" })
            lookchecks::verifyTextReads(dialog->findChild<QWidget *>(QLatin1String(name)),
                qRound(4 * f), QLatin1String(name));
        auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        const QRect row = list->visualRect(list->model()->index(0, 0, list->rootIndex()));
        // The picture starts 8 pixels right of the icon, so the icon's own colours are not taken
        // for text. For an icon 32 wide, the first 40 pixels are left out.
        const QImage rowShot
            = list->viewport()->grab(row.adjusted(seen.icon.width() + 8, 0, 0, 0)).toImage();
        const lookchecks::PaintedText painted = lookchecks::paintedText(rowShot);
        QVERIFY2(painted.ratio >= kMinimumContrast,
            qPrintable(QStringLiteral("a row: %1:1").arg(painted.ratio)));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        for (QAbstractButton *button : buttons->buttons()) {
            // The right half of the button, 4 pixels in from its edges, leaves out icon and frame:
            // a button 100 wide is looked at from 50 to 96.
            const QRect caption = button->rect().adjusted(button->width() / 2, 4, -4, -4);
            const lookchecks::PaintedText text
                = lookchecks::paintedText(button->grab(caption).toImage());
            QVERIFY2(text.ratio >= kMinimumContrast,
                qPrintable(QStringLiteral("%1: %2:1").arg(button->text()).arg(text.ratio)));
        }
    });

    // The same read-only dialog, in the same words for eyes and ears alike.
    QCOMPARE(seen.title, design.title);
    QCOMPARE(seen.texts, design.texts);
    QCOMPARE(seen.options, design.options);
    QVERIFY(seen.options.testFlag(QFileDialog::ReadOnly));
    // Its letters, rows, icons and buttons at the zoom, and all of it on the screen.
    QCOMPARE(seen.points, QApplication::font().pointSizeF() * f);
    QCOMPARE(seen.namesPoints, QApplication::font().pointSizeF() * f);
    // Heights built from letters and margins are rounded on the way, so they may be off by 2
    // pixels times the zoom. At 200 % a row 20 high may come out between 36 and 44.
    const auto near = [f](int zoomed, int normal) {
        return qAbs(zoomed - normal * f) <= 2 * f;
    };
    QVERIFY2(near(seen.rowHeight, design.rowHeight),
        qPrintable(
            QStringLiteral("rows %1 high, %2 at 100 %").arg(seen.rowHeight).arg(design.rowHeight)));
    // Icons and tool buttons are set to a size and not derived from letters, so here the product
    // must be exact: 16 x 16 becomes 48 x 48 at 300 %.
    QCOMPARE(seen.icon, design.icon * f);
    QVERIFY2(near(seen.openHeight, design.openHeight),
        qPrintable(QStringLiteral("Open %1 high, %2 at 100 %")
                       .arg(seen.openHeight)
                       .arg(design.openHeight)));
    QCOMPARE(seen.toolButton, design.toolButton * f);
    QVERIFY(seen.onScreen);
}

void tst_QtFileChooser::nextRunOpensAtTheSameSizes()
{
    // The dialog remembers its columns and panes for the next run (in Qt's own settings): a run
    // at 200 % must leave them as a run at 100 % does.
    const QString notes = m_files->write(QStringLiteral("notes.txt"), "some notes");
    // Each call stands for one run of the program: window, chooser and dialog are made anew and
    // gone when it returns, which is when Qt's notes are written.
    const auto opened = [&notes](int percent) {
        LookedWindow owner(percent, ColourScheme::Normal);
        QtFileChooser chooser(&owner.window);
        configure(chooser);
        DialogSeen seen;
        whileOpen(chooser, notes, [&seen](QFileDialog *dialog) { seen = look(dialog); });
        return seen;
    };
    const DialogSeen first = opened(100);
    // The result is not used; this run matters only for the sizes it leaves to the next one.
    opened(200);
    const DialogSeen next = opened(100);
    // Columns or panes stored at the zoomed size would come back about twice as wide here.
    QCOMPARE(next.columns, first.columns);
    QCOMPARE(next.panes, first.panes);
}

void tst_QtFileChooser::dialogStaysOnASmallScreen_data()
{
    // Zooms at which the dialog may be too large for the small screen.
    QTest::addColumn<int>("percent");
    QTest::newRow("300 %") << 300;
    QTest::newRow("400 %") << 400;
}

void tst_QtFileChooser::dialogStaysOnASmallScreen()
{
    // On a screen of 1280 x 800 the dialog at the window's zoom may need more room than there
    // is: it takes the largest step at which it fits, and it stays on the screen.
    QFETCH(int, percent);
    // In a folder whose long name widens the dialog's "Look in" box.
    const QString folder = m_files->path(QStringLiteral("letters from the harbour keeper"));
    QVERIFY(QDir().mkpath(folder));
    const QString notes = folder + QStringLiteral("/notes.txt");
    QFile file(notes);
    // Opening for writing is enough to make the file; it stays empty, as only its name is needed
    // in the list.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    LookedWindow owner(percent, ColourScheme::Normal);
    QScreen *laptop = lookchecks::screenOfSize(QSize(1280, 800));
    QVERIFY(laptop);
    // The dialog centres itself over its window, there.
    owner.window.setScreen(laptop);
    owner.window.setGeometry(laptop->availableGeometry());
    QtFileChooser chooser(&owner.window);
    configure(chooser);
    qreal points = 0;
    QRect frame, least;
    whileOpen(chooser, notes, [&](QFileDialog *dialog) {
        points = nameBox(dialog)->font().pointSizeF();
        // The frame counts too, since a title bar off the screen could not be reached.
        frame = dialog->frameGeometry();
        // The layout's smallest size for its present contents. Only the width and the height are
        // used below.
        least = QRect(dialog->pos(), dialog->layout()->totalMinimumSize());
    });
    QVERIFY2(laptop->availableGeometry().contains(frame),
        qPrintable(QStringLiteral("%1,%2 %3 x %4")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height())));
    // Fitting the screen must not be bought by squeezing the dialog below what its contents need.
    QVERIFY(frame.width() >= least.width() && frame.height() >= least.height());
    // The letters may be smaller than the window's zoom asks for, but not below twice the normal
    // size. With letters of 10 points and 300 %, anything from 20 to 30 passes.
    QVERIFY(points <= QApplication::font().pointSizeF() * percent / 100.0);
    QVERIFY(points >= QApplication::font().pointSizeF() * 2);
}

void tst_QtFileChooser::ownMessageKeepsTheZoom_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("100 %") << 100;
    QTest::newRow("400 %") << 400;
}

void tst_QtFileChooser::ownMessageKeepsTheZoom()
{
    // The dialog's own message for a missing name of 180 characters, on a laptop's screen, in
    // the window's letters: the name, too long for a line, is shortened in the middle rather than
    // the letters made smaller, and the message stays on the screen.
    QFETCH(int, percent);
    LookedWindow owner(percent, ColourScheme::Normal);
    QScreen *laptop = lookchecks::screenOfSize(QSize(1280, 800));
    QVERIFY(laptop);
    owner.window.setScreen(laptop);
    owner.window.setGeometry(laptop->availableGeometry());
    QtFileChooser chooser(&owner.window);
    configure(chooser);
    // The start has 29 characters and each round adds 8, so 18 rounds reach 173. The cut to 170
    // and the 10 characters of "-final.txt" give exactly 180.
    QString name = QStringLiteral("minutes-of-the-harbour-board-");
    while (name.size() < 170)
        name += QStringLiteral("meeting-");
    name = name.first(170) + QStringLiteral("-final.txt");
    QString shown;
    qreal points = 0;
    bool onScreen = false;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path(QString()));
        // Set up inside the dialog's steps and before typing, as the message opens on top of the
        // dialog during the click on Open.
        whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            shown = box->text();
            // The object name is the one Qt gives the label with a message box's main text.
            points
                = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->font().pointSizeF();
            onScreen = laptop->availableGeometry().contains(box->frameGeometry());
            box->accept();
        });
        typeIntoDialog(dialog, name);
        // The missing name was refused, so the dialog is still open and has to be closed for
        // showOpen() to return.
        dialog->reject();
    });
    QVERIFY(!chooser.showOpen());
    // Equal and not merely close: the message must keep the full zoom and may not shrink its
    // letters to make the name fit.
    QCOMPARE(points, QApplication::font().pointSizeF() * percent / 100);
    QVERIFY(onScreen);
    // The first line holds the name, and the two after it must be there unshortened.
    const QStringList lines = shown.split(u'\n');
    QCOMPARE(lines.mid(1),
        (QStringList { QStringLiteral("File not found."),
            QStringLiteral("Check the file name and try again.") }));
    // Two parts mean exactly one ellipsis. A name shown in full would give one part.
    const QStringList parts = lines.first().split(u'\u2026');
    QCOMPARE(parts.size(), 2);
    // What is left on either side must be the real start and end of the name, so only the middle
    // was taken out.
    QVERIFY(name.startsWith(parts[0]) && name.endsWith(parts[1]));
    // The extension stays readable, which tells the user what kind of file was meant.
    QVERIFY(parts[1].endsWith(QStringLiteral(".txt")));
}

// Makes the application object before the test object, which it needs since m_window is a widget.
QTEST_MAIN(tst_QtFileChooser)
#include "tst_qtfilechooser.moc"
