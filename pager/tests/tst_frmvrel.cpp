/*
 * Drives the pager's real window, frmVrel, and checks both how it looks and how it works. The
 * looks are compared with a table of design places in twips, fonts and colours sampled from
 * painted pixels. The working is tested from outside: a test clicks a button or triggers a menu
 * entry, fires the page timer by hand, then reads the outcome from the timer, the pointer, the
 * page box and the controller. Files are loaded through the modal file dialog, with the answer to
 * it prepared before the click that opens it.
 */
#include "fonts.h"
#include "frmvrel.h"
#include "support/gatedreading.h"
#include "support/hostilewindows.h"
#include "support/icofile.h"
#include "support/tempfiles.h"
#include "support/widgetchecks.h"
#include "twips.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace widgetchecks;

namespace {

// Light blue of the window, which must also surround the credit dots so that their labels do not
// stand out as boxes.
const QColor kWindowColour(128, 128, 255);

} // namespace

// Qt Test runs the private slots in the order declared and takes the rows of a test from the slot
// of the same name ending in _data. It calls init and cleanup around every row, not just around
// every test, so a row starts with a fresh window, at position 1 and with no text.
class tst_frmVrel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void credits_data();
    void credits();
    void textIsReadableOnEveryTheme_data();
    void textIsReadableOnEveryTheme();
    void speedMenu();
    void tabOrderAndFocus();
    void startsStopped();
    void buttonsReachTheController();
    void hourglassCoversTheWholeWindow();
    void loadAndPageThroughTheRealDialog();
    void windowAnswersWhileReading();
    void hostileFiles_data();
    void hostileFiles();
    void pageIsShownFromItsTop();
    void nothingMovesOnResize();

private:
    // Finds a widget by object name at any depth. The result is null for an unknown name and click
    // passes it on unchecked, so the names here must follow those set in frmVrel.
    QWidget *child(const char *name) { return m_window->findChild<QWidget *>(QLatin1String(name)); }
    QTimer *timer() { return m_window->findChild<QTimer *>(QStringLiteral("tmrTimer")); }
    QPlainTextEdit *box()
    {
        return m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    }
    void click(const char *name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    // Fires the timer's signal by name, because timeout is private to QTimer and cannot be emitted
    // from here. The connected page turn has run by the time this returns, without a wait of six
    // seconds and whether or not the timer is active.
    void tick() { QMetaObject::invokeMethod(timer(), "timeout"); }

    // Declared in the order init creates them. Members are destroyed in reverse, so the window
    // goes before the files and the watchdog, just as in cleanup.
    std::unique_ptr<ModalWatchdog> m_watchdog;
    std::unique_ptr<TempFiles> m_files;
    std::unique_ptr<frmVrel> m_window;
};

void tst_frmVrel::init()
{
    m_watchdog = std::make_unique<ModalWatchdog>();
    m_files = std::make_unique<TempFiles>();
    m_window = std::make_unique<frmVrel>();
    m_window->showMaximized();
    // Keyboard focus exists only in an active window, so tabOrderAndFocus depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_frmVrel::cleanup()
{
    m_window.reset();
    m_files.reset();
    m_watchdog.reset();
    // The dark theme row changes the palette of the whole application; without this reset the
    // tests after it would build their windows in dark colours.
    QApplication::setPalette(QPalette());
}

void tst_frmVrel::window()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("frmVrel"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lowsight Tool"));
    // Ten pixels in from the bottom right corner is clear of controls as long as the maximized
    // window reaches past them: the page box ends 921 px across and lblme 569 px down.
    QCOMPARE(paintedAt(m_window.get(), QPoint(m_window->width() - 10, m_window->height() - 10)),
        kWindowColour);
    const QFont font = m_window->font();
    QCOMPARE(font.pointSizeF(), 9.75);
    QVERIFY(font.italic());
    QVERIFY(!font.bold());
    QCOMPARE(font.families().first(), QStringLiteral("MS Sans Serif"));
    // The menu keeps the desktop's font, not the window's.
    QCOMPARE(m_window->menuBar()->font(), QApplication::font(m_window->menuBar()));

    // One picture of 32 x 32 in 16 colours, and beside it the 48 px drawing for screens scaled
    // twice over.
    QCOMPARE(
        icoImages(QStringLiteral(":/icons/pagrando.ico")), (QList<IcoImage> { { 32, 32, 4 } }));
    const QIcon icon = m_window->windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize> { QSize(32, 32), QSize(48, 48) }));
    // At normal scale the icon must still give the .ico's own picture, untouched by the larger
    // drawing added to it.
    QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).toImage(),
        QIcon(QStringLiteral(":/icons/pagrando.ico")).pixmap(QSize(32, 32), 1.0).toImage());
    // 32 px at a ratio of 2 asks for 64 px. QIcon does not enlarge pictures, so the answer is the
    // largest one it has, 48 px.
    QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(48, 48));

    // Restored, the window is 4680 x 3135 twips inside, below its menu bar.
    const frmVrel restored;
    // At 96 dpi a pixel is 15 twips, so 4680 / 15 = 312 and 3135 / 15 = 209. This window is never
    // shown, so the menu bar's height is taken from its size hint.
    QCOMPARE(restored.size().width(), 312);
    QCOMPARE(restored.size().height() - restored.menuBar()->sizeHint().height(), 209);
}

void tst_frmVrel::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QColor>("background");

    // The rectangles are in twips from the canvas's top left corner. For cmdLOAD, 1080, 1680,
    // 1815, 855 divided by 15 gives 72, 112 and a size of 121 x 57 px.
    const QColor yellow(255, 255, 0), green(0, 255, 0), red(255, 128, 128), pale(255, 255, 128);
    QTest::newRow("cmdLOAD") << "cmdLOAD"
                             << "QPushButton"
                             << "Load Text File" << twipsRect(1080, 1680, 1815, 855) << 18.0
                             << yellow;
    QTest::newRow("cmdStart") << "cmdStart"
                              << "QPushButton"
                              << "Start Reading" << twipsRect(3120, 1680, 1695, 855) << 18.0
                              << green;
    QTest::newRow("cmdPause") << "cmdPause"
                              << "QPushButton"
                              << "Pause Reading" << twipsRect(4920, 1680, 1815, 855) << 18.0
                              << yellow;
    QTest::newRow("cmdStop") << "cmdStop"
                             << "QPushButton"
                             << "Stop Reading" << twipsRect(6840, 1680, 1695, 855) << 18.0 << red;
    // The empty caption is only a filler for the column: the branch for the page box does not read
    // it.
    QTest::newRow("txtText") << "txtText"
                             << "QPlainTextEdit"
                             << "" << twipsRect(1200, 3240, 12615, 4215) << 24.0 << pale;
}

void tst_frmVrel::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(qreal, points);
    QFETCH(QColor, background);

    QWidget *w = m_window->findChild<QWidget *>(name);
    QVERIFY(w);
    QVERIFY(w->inherits(className.toLatin1().constData()));
    QCOMPARE(w->geometry(), geometry);
    // Geometry is relative to the parent, so the places in the table hold only for direct children
    // of the central widget, below the menu bar.
    QCOMPARE(w->parentWidget(), m_window->centralWidget());
    QCOMPARE(w->font().pointSizeF(), points);
    QVERIFY(w->font().bold());
    QVERIFY(!w->font().italic());
    // QFontInfo tells the family really used for drawing, which can differ from the one asked for
    // when that is not installed.
    QVERIFY(sansSerifFamilies().contains(QFontInfo(w->font()).family()));
    QVERIFY(!w->accessibleName().isEmpty());

    // The rows hold two classes, and inherits has already confirmed the one named, so whatever is
    // not a button can be cast to QPlainTextEdit below.
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        QVERIFY(!button->isDefault() && !button->autoDefault());
        // A button would take an ampersand as the mark of a shortcut letter and not draw it as
        // written.
        QVERIFY(!caption.contains(QLatin1Char('&')));
        QVERIFY2(captionFits(button, caption, true), "caption does not fit its button");
        // Sampled 5 px in from the bottom right corner, inside the border and away from the
        // centred caption.
        QCOMPARE(paintedAt(w, QPoint(geometry.width() - 5, geometry.height() - 5)), background);
    } else {
        // The page box: white space of its own colour, beside an ever-present scroll bar.
        const auto *page = static_cast<QPlainTextEdit *>(w);
        QCOMPARE(page->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(page->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!page->isReadOnly());
        QCOMPARE(paintedAt(page->viewport(),
                     QPoint(page->viewport()->width() - 5, page->viewport()->height() - 5)),
            background);
    }
}

void tst_frmVrel::credits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("lblmade") << "lblmade" << twipsRect(9120, 1920, 1215, 495);
    QTest::newRow("lblme") << "lblme" << twipsRect(720, 8040, 1215, 495);
    QTest::newRow("lbloss") << "lbloss" << twipsRect(11160, 7560, 1215, 495);
    QTest::newRow("lbltool") << "lbltool" << twipsRect(12240, 840, 1215, 495);
}

// A credit shows just a dot; its wording is in the tooltip, repeated as the accessible name so
// that a screen reader can speak it.
void tst_frmVrel::credits()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    auto *label = m_window->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("."));
    QCOMPARE(label->geometry(), geometry);
    // Equality with the window's font shows that the label inherits it. A font set on the label
    // itself would break this link.
    QCOMPARE(label->font(), m_window->font());
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    // The dot is aligned to the top left, so the opposite corner shows bare background.
    QCOMPARE(paintedAt(label, QPoint(geometry.width() - 3, geometry.height() - 3)), kWindowColour);
    QVERIFY(!label->toolTip().isEmpty());
    QCOMPARE(label->accessibleName(), label->toolTip());
    if (name == QLatin1String("lbloss"))
        QCOMPARE(label->toolTip(),
            QStringLiteral("This Was Not Created By The Office Of Stratigic Stupidity!"));
    if (name == QLatin1String("lbltool"))
        QVERIFY(label->toolTip().contains(QLatin1String("2026")));
}

void tst_frmVrel::textIsReadableOnEveryTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void tst_frmVrel::textIsReadableOnEveryTheme()
{
    QFETCH(bool, dark);
    if (dark) {
        // The palette has to be in place before the window is built, and init built its window
        // under the default one. The window is therefore made anew, and the replacement is not
        // shown.
        QApplication::setPalette(darkTheme());
        m_window = std::make_unique<frmVrel>();
    }
    // Each entry names a widget, the palette role of its text and the role of the background
    // behind that text.
    verifyReadable(m_window.get(),
        { { "cmdLOAD", QPalette::ButtonText, QPalette::Button },
            { "cmdStart", QPalette::ButtonText, QPalette::Button },
            { "cmdPause", QPalette::ButtonText, QPalette::Button },
            { "cmdStop", QPalette::ButtonText, QPalette::Button },
            { "txtText", QPalette::Text, QPalette::Base },
            { "lblmade", QPalette::WindowText, QPalette::Window },
            { "lblme", QPalette::WindowText, QPalette::Window },
            { "lbloss", QPalette::WindowText, QPalette::Window },
            { "lbltool", QPalette::WindowText, QPalette::Window } });
}

void tst_frmVrel::speedMenu()
{
    const QList<QAction *> menus = m_window->menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QMenu *menu = menus.first()->menu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("mnuSpeed"));
    QCOMPARE(menu->title(), QStringLiteral("Reading Speed"));

    // The first entry's name does not follow the numbering of the others, so the names are listed
    // rather than composed.
    const QStringList names
        = { "mnuReadingSpeed", "mnuSpeed2", "mnuSpeed3", "mnuSpeed4", "mnuSpeed5", "mnuSpeed6" };
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QAction *entry = entries[i];
        QCOMPARE(entry->objectName(), names[i]);
        QCOMPARE(entry->text(), QStringLiteral("Speed (%1)").arg(i + 1));
        QVERIFY(!entry->isCheckable());
        QVERIFY(entry->shortcut().isEmpty());
        entry->trigger();
        // Speed 1 gives 6000 ms and each further step adds a second, so the last entry, with i =
        // 5, gives 11000 ms.
        QCOMPARE(timer()->interval(), 6000 + 1000 * i);
        QVERIFY2(!timer()->isActive(), "a speed never starts the paging");
    }
}

void tst_frmVrel::tabOrderAndFocus()
{
    QCOMPARE(tabOrder(child("txtText")),
        (QStringList { "txtText", "cmdLOAD", "cmdStart", "cmdPause", "cmdStop" }));
    // Typing focus starts in the page box, the first stop of the tab order, and not on a button.
    QCOMPARE(QApplication::focusWidget(), child("txtText"));
}

void tst_frmVrel::startsStopped()
{
    QVERIFY(!timer()->isActive());
    // The period of speed 1, in force before any speed has been chosen.
    QCOMPARE(timer()->interval(), 6000);
    QCOMPARE(timer()->timerType(), Qt::PreciseTimer);
    QCOMPARE(box()->toPlainText(), QString());
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(m_window->controller().position(), 1);
    QVERIFY(m_window->findChild<QObject *>(QStringLiteral("cdbDialog")));
}

// Checks the wiring from buttons to controller with no file loaded: the timer runs and the
// position advances even over an empty text.
void tst_frmVrel::buttonsReachTheController()
{
    click("cmdStart");
    QVERIFY(timer()->isActive());
    tick();
    // Positions count from 1, so one page of 190 characters leads to 1 + 190 = 191.
    QCOMPARE(m_window->controller().position(), 191);
    click("cmdPause");
    QVERIFY(!timer()->isActive());
    // Pause keeps the place, whereas Stop, further down, goes back to 1.
    QCOMPARE(m_window->controller().position(), 191);
    click("cmdStart");
    click("cmdStop");
    QVERIFY(!timer()->isActive());
    QCOMPARE(m_window->controller().position(), 1);
}

// The busy pointer lasts from Start until the first page appears. Children are checked too,
// because a widget with a pointer of its own, such as the text box's viewport with its I-beam,
// does not take the window's; afterwards it must get the I-beam back.
void tst_frmVrel::hourglassCoversTheWholeWindow()
{
    click("cmdStart");
    QCOMPARE(m_window->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(box()->viewport()->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(child("cmdStop")->cursor().shape(), Qt::WaitCursor);
    tick();
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(box()->viewport()->cursor().shape(), Qt::IBeamCursor);
}

void tst_frmVrel::loadAndPageThroughTheRealDialog()
{
    // The sentence is 21 characters long, so 20 of them make 420: two full pages of 190 and a rest
    // of 40. It is plain ASCII, so bytes can be counted as characters below.
    const QByteArray text = QByteArray("Large print, please. ").repeated(20);
    const QString path = m_files->write(QStringLiteral("large.txt"), text);
    // Must be arranged before the click, since the click does not return while the modal dialog is
    // open.
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLOAD");
    QCOMPARE(m_window->controller().fileText(), QString::fromLatin1(text));

    click("cmdStart");
    tick();
    const QString page = box()->toPlainText();
    // Pages are cut by count, not at words: nine sentences make 189 characters, so this page ends
    // with the L of the tenth and the next begins with ARGE PRINT. Capitals appear only on the
    // page; fileText above keeps the file's own letters.
    QCOMPARE(page, QString::fromLatin1(text.left(190)).toUpper());
    // A 190-character page in the big face takes several lines of the box (a plain text
    // layout measures its height in lines).
    QVERIFY(box()->document()->documentLayout()->documentSize().height() > 3);
    tick();
    QCOMPARE(box()->toPlainText(), QString::fromLatin1(text.mid(190, 190)).toUpper());
}

void tst_frmVrel::windowAnswersWhileReading()
{
    // From the dialog's closing until the text is in place the pointer is busy; while the file
    // is read the dialog is gone and the window paints. Back in its event loop, with the text in
    // place, the window has its own pointer again.
    const QString path = m_files->write(QStringLiteral("story.txt"), "Once upon a time");
    const SeenWhileReading seen = loadWatchingTheWindow(m_window.get(), child("cmdLOAD"), path);
    // Comes first because the fields after it describe what was seen during the reading and mean
    // nothing if nobody looked.
    QVERIFY(seen.looked);
    QVERIFY(seen.dialogGone);
    QVERIFY(seen.repainted);
    QCOMPARE(seen.pointer, Qt::WaitCursor);
    QCOMPARE(m_window->controller().fileText(), QStringLiteral("Once upon a time"));
    // QTRY_VERIFY runs the event loop while it waits, which the window needs in order to give the
    // pointer back; a plain QVERIFY could look too early.
    QTRY_VERIFY(!QApplication::overrideCursor());
}

void tst_frmVrel::hostileFiles_data()
{
    // The rows come from the shared support code and must supply the five columns fetched in
    // hostileFiles: kind, name, bytes, text and told.
    hostile::addWindowRows();
}

void tst_frmVrel::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QStringList, told);

    // Compares the messages gathered during the load with those the row expects.
    QCOMPARE(hostile::loadThroughDialog(child("cmdLOAD"), *m_files, kind, name, bytes), told);
    const PagerController &c = m_window->controller();
    QCOMPARE(c.fileText(), text);
    QVERIFY(staysResponsive());

    // Whatever was loaded is paged, and the window paints the page.
    click("cmdStart");
    tick();
    // The page is empty exactly when the text is, so a row that leaves no text must still get
    // through Start and a tick.
    QCOMPARE(c.pageText().isEmpty(), text.isEmpty());
    // Grabbing renders the window with all its children, so the page is really painted here.
    QVERIFY(!m_window->grab().isNull());
    QVERIFY(staysResponsive());
}

void tst_frmVrel::pageIsShownFromItsTop()
{
    QString tall;
    for (int i = 0; i < 40; ++i)
        tall += QStringLiteral("LINE %1\r\n").arg(i);
    // Calls showText directly, without the controller, so the text is neither cut to 190
    // characters nor put in capitals.
    m_window->showText(tall);
    // Without an overflow the scroll bar could only stand at 0, and the checks after this would
    // prove nothing.
    QVERIFY2(box()->verticalScrollBar()->maximum() > 0, "a tall page can be scrolled");
    QCOMPARE(box()->verticalScrollBar()->value(), 0);
    QCOMPARE(box()->textCursor().position(), 0);
    QVERIFY(!box()->toPlainText().contains(QLatin1Char('\r')));

    // Scrolls to the end and shows the same text again, since a new page must start at its top
    // wherever the reader had scrolled.
    box()->verticalScrollBar()->setValue(box()->verticalScrollBar()->maximum());
    m_window->showText(tall);
    QCOMPARE(box()->verticalScrollBar()->value(), 0);
}

void tst_frmVrel::nothingMovesOnResize()
{
    const QRect before = child("txtText")->geometry();
    m_window->showNormal();
    // Far smaller than the page box, which is 841 px wide: the box must keep its place and be cut
    // off by the window's edge rather than shrink.
    m_window->resize(400, 300);
    QCOMPARE(child("txtText")->geometry(), before);
    m_window->showMaximized();
    QCOMPARE(child("txtText")->geometry(), before);
}

// Supplies a main function that creates a QApplication, needed for widgets. The .moc include after
// it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_frmVrel)
#include "tst_frmvrel.moc"
