#include "colours/schemecontroller.h"
#include "controls/colours.h"
#include "controls/fonts.h"
#include "controls/keys.h"
#include "controls/noticeline.h"
#include "controls/twips.h"
#include "frmvrel.h"
#include "program/startup.h"
#include "speechdspeaker.h"
#include "testing/fakespeaker.h"
#include "testing/hostilewindows.h"
#include "testing/icofile.h"
#include "testing/lookchecks.h"
#include "testing/statefiles.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/workundertest.h"
#include "zoom/zoomcontroller.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace widgetchecks;

namespace {

// The ground expected behind the controls in the normal colours. coloursKey() also derives the
// expected dark ground from it, so a changed design colour has to be changed here too.
const QColor kWindowColour(128, 128, 255);

// The screens a reader may have, and the goal steps at which a page is read whole on them.
const QSize kLaptop(1280, 800), kFullHd(1920, 1080), kQuadHd(2560, 1440);

// A page of 40 short lines, taller than the page box, with Windows line ends.
QString tallPage()
{
    // The page box is 281 pixels high at 100 %, so even at 20 pixels a line these 40 lines would
    // need 800. Tests that need something to scroll use this text; the line ends let
    // pageIsShownFromItsTop() check that no carriage return reaches the box.
    QString tall;
    for (int i = 0; i < 40; ++i)
        tall += QStringLiteral("LINE %1\r\n").arg(i);
    return tall;
}

// A story's paragraphs, each one line, a blank line between them.
QByteArray paragraphs()
{
    const QByteArray paragraph = "The rain had not stopped since morning, and the road to the "
                                 "village was a river of mud. She walked on all the same, her "
                                 "coat held tight at the neck, thinking of the letter.";
    return QByteArray(paragraph + "\n\n").repeated(6);
}

// Dialogue: short lines and long ones, with Windows line ends.
QByteArray dialogue()
{
    const QByteArray talk = "\"Well?\" he said.\r\n\"No.\"\r\n\"Better at arm's length, then, "
                            "if you are going at all.\"\r\nShe laughed.\r\n\"Going? I have "
                            "been gone a year.\"\r\n\r\n";
    return talk.repeated(6);
}

// A list of short lines, far more of them than a page box shows.
QByteArray shortLines()
{
    QByteArray list;
    for (int i = 1; i <= 80; ++i)
        list += QByteArray::number(i) + ". eggs\n";
    return list;
}

} // namespace

class tst_frmVrel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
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
    void windowLivesWhileItLoads();
    void hostileFiles_data();
    void hostileFiles();
    void pageIsShownFromItsTop();
    void nothingMovesOnResize();
    void zoomGrowsTheWholeDesign_data();
    void zoomGrowsTheWholeDesign();
    void menuZoomsWithTheWindow_data();
    void menuZoomsWithTheWindow();
    void everyControlOnTheScreen_data();
    void everyControlOnTheScreen();
    void wholePageAtTheGoalSteps_data();
    void wholePageAtTheGoalSteps();
    void everyPageInViewPastFit_data();
    void everyPageInViewPastFit();
    void pageCutAfreshWhenItNoLongerFits();
    void wordEndsKey();
    void whereAmICoversNothing_data();
    void whereAmICoversNothing();
    void focusMovesNoText();
    void focusRingOnEveryControl_data();
    void focusRingOnEveryControl();
    void coloursKey();
    void lightOnDarkReadsAt7_data();
    void lightOnDarkReadsAt7();
    void zoomKeys_data();
    void zoomKeys();
    void zoomWheel_data();
    void zoomWheel();
    void pagingGoesOnAcrossZoom();
    void zoomIsRemembered();
    void restoredWindowKeepsTheZoomedClientArea();
    void keysPressTheirButtons_data();
    void keysPressTheirButtons();
    void speedKeys();
    void pageKeys();
    void ctrlQCloses();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void drops_data();
    void drops();
    void pasteKeyReadsTheClipboard();
    void fileGivenAtStartUp();
    void whereAmIIsShownAndTold();
    void noticeLineHoldsLongSentences_data();
    void noticeLineHoldsLongSentences();
    void placeTakenUpAfterTheWindowCloses_data();
    void placeTakenUpAfterTheWindowCloses();
    void aSettingThatCannotBeKeptIsToldOnce();
    void readAloudKeys();
    void voiceNotStartedUntilAsked();
    void spokenWordMarkedOverThePage_data();
    void spokenWordMarkedOverThePage();
    void menuKeyOpensTheSpeeds();
    void keysListAtTheZoom_data();
    void keysListAtTheZoom();

private:
    // Searches the whole tree below the window by object name, so the names set by the window are
    // part of what the tests rely on. An unknown name gives null, which click() would pass
    // straight on to the mouse helper.
    QWidget *child(const char *name) { return m_window->findChild<QWidget *>(QLatin1String(name)); }
    QTimer *timer() { return m_window->findChild<QTimer *>(QStringLiteral("tmrTimer")); }
    QPlainTextEdit *box()
    {
        return m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    }
    void click(const char *name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    // Fires the timer's signal by name, since QTimer keeps its timeout signal from being emitted
    // directly by other classes. This reaches whatever is connected to the timer at once, without
    // the six seconds of a real tick, and does not itself start or stop the timer.
    void tick() { QMetaObject::invokeMethod(timer(), "timeout"); }
    // The namespace has to be written out: inside the class the plain name finds this method,
    // which hides the helper of the same name.
    void zoomTo(int percent) { widgetchecks::zoomTo(m_window->zoom(), percent); }
    bool loading() { return m_window->controller().isLoading(); }
    QString settingsFile() const
    {
        // Lies under the folder that initTestCase() puts into XDG_CONFIG_HOME, so it is the same
        // file that a window of this test reads and writes.
        return m_config.filePath(QStringLiteral("readingaids/Pagrando.conf"));
    }
    // Stores `settings` for the next window, as a run before it would have.
    void store(const QByteArray &settings)
    {
        // Opening a file for writing does not create its folder, and init() leaves the
        // configuration folder empty. The window reads its settings as it is built, so this has to
        // be called before the window that should find them.
        QVERIFY(QDir().mkpath(m_config.filePath(QStringLiteral("readingaids"))));
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    QByteArray settingsBytes() const
    {
        // A missing file reads as empty bytes, the same as an empty one. Tests that must tell the
        // two apart ask QFile::exists() instead.
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    NoticeLine *notice() { return m_window->findChild<NoticeLine *>(QStringLiteral("lblNotice")); }

    // Both folders live as long as the test object, so their paths stay good for the environment
    // variables set once in initTestCase(). init() empties them between tests but keeps the paths.
    QTemporaryDir m_config;
    QTemporaryDir m_state;
    WorkUnderTest m_work; // outlives every window that runs its loads

    // Rebuilt for each run of a test. The window is declared last, so it would also be destroyed
    // first if cleanup() had not already done so, ahead of the files it loads and the runner that
    // loads them.
    std::unique_ptr<ModalWatchdog> m_watchdog;
    std::unique_ptr<TempFiles> m_files;
    std::unique_ptr<frmVrel> m_window;
};

void tst_frmVrel::initTestCase()
{
    // The zoom is kept in a configuration folder of the test's own, taken before the first
    // window reads it.
    QVERIFY(m_config.isValid() && m_state.isValid());
    // Set once for the whole process, ahead of the first init(), so that the settings and the
    // remembered places of whoever runs the tests are neither read nor overwritten.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

void tst_frmVrel::init()
{
    // Every window opens at 100 % unless a test stores another zoom.
    for (const QTemporaryDir *dir : { &m_config, &m_state }) {
        // This removes the temporary folder itself along with its contents, so it has to be made
        // again under the same path, which the environment variables still name. The window of the
        // test before is gone by now, as cleanup() destroys it.
        QDir(dir->path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir->path()));
    }
    m_watchdog = std::make_unique<ModalWatchdog>();
    m_files = std::make_unique<TempFiles>();
    // Built after the folders are emptied, because it reads its zoom and colours from them.
    // Handing it the shared work runner lets a test hold a load part of the way, as
    // windowLivesWhileItLoads() does.
    m_window = std::make_unique<frmVrel>(nullptr, &m_work);
    m_window->showMaximized();
    // Shortcuts and focus depend on the window being active, which the window system grants some
    // time after the call to show it. Keys sent earlier could be lost.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_frmVrel::cleanup()
{
    // The window goes first, while the text files and the watchdog are still there.
    m_window.reset();
    m_files.reset();
    m_watchdog.reset();
    // A theme row sets the palette for the whole application. An empty palette undoes that, so the
    // next test sees the default colours again.
    QApplication::setPalette(QPalette());
}

void tst_frmVrel::window()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("frmVrel"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lowsight Tool"));
    // Ten pixels in from the bottom right corner of the maximized window, clear of the controls,
    // so that the window's own ground is read.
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
    // The size asked for is in logical pixels. At a ratio of 2, 32 x 32 means 64 x 64 device
    // pixels, and QIcon does not enlarge a picture beyond what it holds, so the answer is the
    // 48-pixel drawing. At a ratio of 1 the 32-pixel picture has to come out unchanged from the
    // .ico file.
    const QIcon icon = m_window->windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize> { QSize(32, 32), QSize(48, 48) }));
    QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).toImage(),
        QIcon(QStringLiteral(":/icons/pagrando.ico")).pixmap(QSize(32, 32), 1.0).toImage());
    QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(48, 48));

    // Restored, the window is 4680 x 3135 twips inside, below its menu bar.
    const frmVrel restored;
    // At 15 twips to a pixel, 4680 / 15 = 312 and 3135 / 15 = 209. The menu bar's height depends
    // on the desktop's font, so it is taken off before the height is compared. The window is not
    // shown: its size is already settled when it has been built.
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

    const QColor yellow(255, 255, 0), green(0, 255, 0), red(255, 128, 128), pale(255, 255, 128);
    // Positions are given in twips and compared in pixels. This button's 1080, 1680, 1815 and 855
    // come to x 72, y 112, width 121 and height 57. The class column names a Qt base class, as the
    // buttons may be of a class derived from it.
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
    // True for derived classes too, so GraphicalButton passes as a QPushButton.
    QVERIFY(w->inherits(className.toLatin1().constData()));
    QCOMPARE(w->geometry(), geometry);
    // The controls belong to the central widget, so their geometry counts from below the menu bar
    // and does not shift with the bar's height.
    QCOMPARE(w->parentWidget(), m_window->centralWidget());
    QCOMPARE(w->font().pointSizeF(), points);
    QVERIFY(w->font().bold());
    QVERIFY(!w->font().italic());
    // Asks for the family that was really found on this machine, which may differ from the one the
    // font names.
    QVERIFY(sansSerifFamilies().contains(QFontInfo(w->font()).family()));
    QVERIFY(!w->accessibleName().isEmpty());

    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        // A default button would answer Enter while another control has the focus;
        // enterPressesTheFocusedButton() relies on Enter going to the focused button alone.
        QVERIFY(!button->isDefault() && !button->autoDefault());
        QVERIFY(!caption.contains(QLatin1Char('&')));
        QVERIFY2(captionFits(button, caption, true), "caption does not fit its button");
        // Five pixels in from the corner the fill shows without the caption over it.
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
    // Each credit is a label 81 x 33 pixels in size (1215 and 495 twips) that shows a single dot,
    // with its words in the tooltip.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("lblmade") << "lblmade" << twipsRect(9120, 1920, 1215, 495);
    QTest::newRow("lblme") << "lblme" << twipsRect(720, 8040, 1215, 495);
    QTest::newRow("lbloss") << "lbloss" << twipsRect(11160, 7560, 1215, 495);
    QTest::newRow("lbltool") << "lbltool" << twipsRect(12240, 840, 1215, 495);
}

void tst_frmVrel::credits()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    auto *label = m_window->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("."));
    QCOMPARE(label->geometry(), geometry);
    QCOMPARE(label->font(), m_window->font());
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    QCOMPARE(paintedAt(label, QPoint(geometry.width() - 3, geometry.height() - 3)), kWindowColour);
    QVERIFY(!label->toolTip().isEmpty());
    // The dot says nothing when read aloud, so the accessible name has to carry the same words as
    // the tooltip.
    QCOMPARE(label->accessibleName(), label->toolTip());
    if (name == QLatin1String("lbloss"))
        QCOMPARE(label->toolTip(),
            QStringLiteral("This Was Not Created By The Office Of Stratigic Stupidity!"));
    if (name == QLatin1String("lbltool"))
        QVERIFY(label->toolTip().contains(QLatin1String("2026")));
}

void tst_frmVrel::textIsReadableOnEveryTheme_data()
{
    addThemeRows();
}

void tst_frmVrel::textIsReadableOnEveryTheme()
{
    QFETCH(QPalette, theme);
    QFETCH(TextOnFill, textOn);
    // The palette is changed first and a new window is built under it, because the point is how a
    // window opens on a desktop with that theme. The fixture's window was made under the default
    // palette and is replaced.
    QApplication::setPalette(theme);
    m_window = std::make_unique<frmVrel>();
    verifyTextColours(m_window.get(), textOn,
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

    // In the order of the menu. The first entry's name does not follow the pattern of the other
    // five, so the names are listed instead of being built from the number.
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
        // The first entry gives 6000 ms, which is also what the window opens with, and each
        // further one adds a second, up to 6000 + 1000 * 5 = 11000 ms for the sixth.
        QCOMPARE(timer()->interval(), 6000 + 1000 * i);
        QVERIFY2(!timer()->isActive(), "a speed never starts the paging");
    }
}

void tst_frmVrel::tabOrderAndFocus()
{
    // The walk starts at the page box and then follows the buttons from left to right. The credit
    // labels and the notice line take no focus and so do not appear in it.
    QCOMPARE(tabOrder(child("txtText")),
        (QStringList { "txtText", "cmdLOAD", "cmdStart", "cmdPause", "cmdStop" }));
    QCOMPARE(QApplication::focusWidget(), child("txtText"));
    // The page box shows that it has the focus from the start.
    lookchecks::verifyFocusRing(box(), 3, QColor(255, 255, 128));
}

void tst_frmVrel::startsStopped()
{
    QVERIFY(!timer()->isActive());
    QCOMPARE(timer()->interval(), 6000);
    QCOMPARE(timer()->timerType(), Qt::PreciseTimer);
    QCOMPARE(box()->toPlainText(), QString());
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    // Positions count from 1, so this is the first character of a text, with no page turned yet.
    QCOMPARE(m_window->controller().position(), 1);
    QVERIFY(m_window->findChild<QObject *>(QStringLiteral("cdbDialog")));
}

void tst_frmVrel::buttonsReachTheController()
{
    click("cmdStart");
    QVERIFY(timer()->isActive());
    tick();
    // No file is loaded here, yet a tick moves the position on by a whole page: 1 + 190 = 191.
    // Pause keeps that position and Stop takes it back to 1, which is the difference between the
    // two buttons that this test pins down.
    QCOMPARE(m_window->controller().position(), 191);
    click("cmdPause");
    QVERIFY(!timer()->isActive());
    QCOMPARE(m_window->controller().position(), 191);
    click("cmdStart");
    click("cmdStop");
    QVERIFY(!timer()->isActive());
    QCOMPARE(m_window->controller().position(), 1);
}

void tst_frmVrel::hourglassCoversTheWholeWindow()
{
    click("cmdStart");
    QCOMPARE(m_window->cursor().shape(), Qt::WaitCursor);
    // A text box's viewport has a cursor of its own, the text beam, which would hide one set on
    // the window alone. It is therefore checked apart, both while the hourglass is up and when the
    // beam has to come back after the tick.
    QCOMPARE(box()->viewport()->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(child("cmdStop")->cursor().shape(), Qt::WaitCursor);
    tick();
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(box()->viewport()->cursor().shape(), Qt::IBeamCursor);
}

void tst_frmVrel::loadAndPageThroughTheRealDialog()
{
    // The sentence with its closing space has 21 characters, so 20 of them make 420: two whole
    // pages of 190 and 40 characters over. The two ticks below stay within the whole pages.
    const QByteArray text = QByteArray("Large print, please. ").repeated(20);
    const QString path = m_files->write(QStringLiteral("large.txt"), text);
    // This has to be arranged before the click, because the click does not return until the modal
    // dialog has closed.
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLOAD");
    // The load ends some time after the dialog does, so its result is awaited. The text is held in
    // capitals, and the pages are cut from that.
    QTRY_COMPARE(m_window->controller().upperText().string(), QString::fromLatin1(text).toUpper());

    click("cmdStart");
    tick();
    const QString page = box()->toPlainText();
    QCOMPARE(page, QString::fromLatin1(text.left(190)).toUpper());
    // A 190-character page in the big face takes several lines of the box (a plain text
    // layout measures its height in lines).
    QVERIFY(box()->document()->documentLayout()->documentSize().height() > 3);
    tick();
    QCOMPARE(box()->toPlainText(), QString::fromLatin1(text.mid(190, 190)).toUpper());
}

void tst_frmVrel::windowLivesWhileItLoads()
{
    // 400 characters make pages of 190, 190 and 20, so the short last page shows later on that the
    // old text is still the one being paged.
    m_window->openFile(m_files->write(QStringLiteral("old.txt"), QByteArray(400, 'o')));
    QTRY_VERIFY(!loading());
    click("cmdStart");
    tick();
    QCOMPARE(box()->toPlainText(), QString(190, QLatin1Char('O')));

    // The next load is held before it reads a byte, and never ends on its own.
    Gate gate;
    m_work.around = gate.holding();
    const QString path = m_files->write(QStringLiteral("new.txt"), QByteArray(800, 'n'));
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLOAD");
    QTRY_VERIFY(gate.holds());
    // Taken away as soon as the one load is held, so that the load at the end of the test runs
    // freely. The held load stays held until the gate is opened.
    m_work.around = nullptr;
    QVERIFY(loading());
    // Closing the dialog does not by itself make the window active again everywhere, and the zoom
    // key and Esc below depend on that.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // The page turns on the old text, the window is busy but answers, a zoom step shows; the
    // hourglass of a Start is over the load's pointer until its page comes.
    QCOMPARE(m_window->cursor().shape(), Qt::BusyCursor);
    QCOMPARE(box()->viewport()->cursor().shape(), Qt::BusyCursor);
    tick();
    QCOMPARE(box()->toPlainText(), QString(190, QLatin1Char('O')));
    // One page was shown before the load and one during it: 1 + 190 + 190 = 381. The load in
    // progress has not touched the position.
    QCOMPARE(m_window->controller().position(), 381);
    ctrl(Qt::Key_Plus);
    QCOMPARE(m_window->zoom().percent(), 125);
    QVERIFY(staysResponsive());
    click("cmdStart");
    QCOMPARE(m_window->cursor().shape(), Qt::WaitCursor);

    // Esc ends the load: the old text stays, and the hourglass with it until the page comes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!loading());
    QCOMPARE(m_window->cursor().shape(), Qt::WaitCursor);
    tick();
    // From 381 to the end of the 400 old characters only 20 are left. Had any part of the new file
    // been taken over, this page would hold the letter N.
    QCOMPARE(box()->toPlainText(), QString(20, QLatin1Char('O')));
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(box()->viewport()->cursor().shape(), Qt::IBeamCursor);

    // Let go, the held load ends without a trace; the next one is paged from the same place.
    gate.open();
    m_window->openFile(path);
    QTRY_VERIFY(!loading());
    tick();
    QCOMPARE(box()->toPlainText(), QString(190, QLatin1Char('N')));
}

void tst_frmVrel::hostileFiles_data()
{
    hostile::addWindowRows();
}

void tst_frmVrel::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QStringList, told);

    // The helper is given a way to ask whether a load is still running and hands back what the
    // reader was told along the way. That list is compared whole, so an extra message fails the
    // test as much as a missing one.
    QCOMPARE(
        hostile::loadThroughDialog(
            child("cmdLOAD"), m_work, [this] { return loading(); }, *m_files, kind, name, bytes),
        told);
    const PagerController &c = m_window->controller();
    // Capitals depend on the language: Turkish, for one, gives the small i a dotted capital. The
    // expected text therefore goes through the same system locale as the loaded one.
    QCOMPARE(c.upperText().string(), QLocale::system().toUpper(text));
    QVERIFY(staysResponsive());

    // Whatever was loaded is paged, and the window paints the page.
    click("cmdStart");
    tick();
    // An empty file gives an empty page, and a text with something in it has to give a page that
    // is not empty.
    QCOMPARE(c.pageText().isEmpty(), text.isEmpty());
    QVERIFY(!m_window->grab().isNull());
    QVERIFY(staysResponsive());
}

void tst_frmVrel::pageIsShownFromItsTop()
{
    m_window->showText(tallPage());
    QVERIFY2(box()->verticalScrollBar()->maximum() > 0, "a tall page can be scrolled");
    QCOMPARE(box()->verticalScrollBar()->value(), 0);
    QCOMPARE(box()->textCursor().position(), 0);
    QVERIFY(!box()->toPlainText().contains(QLatin1Char('\r')));

    // Scrolled to the end and shown the very same text again: the box has to go back to the top
    // even when nothing in the text has changed.
    box()->verticalScrollBar()->setValue(box()->verticalScrollBar()->maximum());
    m_window->showText(tallPage());
    QCOMPARE(box()->verticalScrollBar()->value(), 0);
}

void tst_frmVrel::nothingMovesOnResize()
{
    const QRect before = child("txtText")->geometry();
    m_window->showNormal();
    // Far smaller than the page box, whose right edge lies at 80 + 841 = 921 pixels. The box must
    // keep its place and size instead of being fitted to the smaller window.
    m_window->resize(400, 300);
    QCOMPARE(child("txtText")->geometry(), before);
    m_window->showMaximized();
    QCOMPARE(child("txtText")->geometry(), before);
}

void tst_frmVrel::zoomGrowsTheWholeDesign_data()
{
    QTest::addColumn<int>("percent");
    for (const int percent : { 100, 150, 200, 300 })
        QTest::addRow("%d %%", percent) << percent;
}

void tst_frmVrel::zoomGrowsTheWholeDesign()
{
    QFETCH(int, percent);
    const qreal f = percent / 100.0;
    const frmVrel design; // at 100 %, as the tests above check it
    // Measured before the zoom, as the base for the scroll bar's expected width.
    const int bar = box()->verticalScrollBar()->sizeHint().width();
    zoomTo(percent);
    // The nine controls, and the notice line with something told there.
    m_window->controller().onWhereAmI();

    // Ten controls are expected: four buttons, four credits, the page box and the notice line. The
    // helper pairs them with those of the window at 100 % and calls the function below with the
    // two of a pair, for the checks that differ by kind.
    verifyZoomedDesign(design, *m_window, percent, 10, [this, f](const QWidget *d, QWidget *w) {
        if (qobject_cast<QPushButton *>(w)) {
            // The sampling point moves in with the zoom, from 5 pixels at 100 % to 15 at 300 %, so
            // that both windows are read at the same spot of the design. The cast is needed
            // because the helper takes a widget it may change, while the design is const.
            QCOMPARE(paintedAt(w, QPoint(w->width() - qRound(5 * f), w->height() - qRound(5 * f))),
                paintedAt(const_cast<QWidget *>(d), QPoint(d->width() - 5, d->height() - 5)));
        } else if (qobject_cast<QLabel *>(w) && w->objectName() != QLatin1String("lblNotice")) {
            // The credit labels keep the window's font, which grows with the rest.
            QCOMPARE(w->font(), m_window->font());
            QCOMPARE(paintedAt(w, QPoint(w->width() - 3, w->height() - 3)), kWindowColour);
        }
    });
    // A failed check inside a helper or a lambda returns from that function alone. Without this
    // the test would run on after the failure and report follow-on errors.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_window->font().pointSizeF(), 9.75 * f);

    // The page box: its own colour, its scroll bar always there and as much wider, a page of
    // 190 characters over several lines, and a taller one that scrolls.
    QCOMPARE(box()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(box()->verticalScrollBar()->isVisible());
    QCOMPARE(box()->verticalScrollBar()->width(), qRound(bar * f));
    QCOMPARE(paintedAt(box()->viewport(),
                 QPoint(box()->viewport()->width() - 5, box()->viewport()->height() - 5)),
        QColor(255, 255, 128));
    // Ten sentences of 21 characters make 210, cut to the 190 of a whole page.
    m_window->showText(QString(QStringLiteral("LARGE PRINT, PLEASE. ").repeated(10)).left(190));
    QVERIFY(box()->document()->documentLayout()->documentSize().height() > 3);
    m_window->showText(tallPage());
    QVERIFY2(box()->verticalScrollBar()->maximum() > 0, "a tall page can be scrolled");
    QCOMPARE(box()->verticalScrollBar()->value(), 0);
}

void tst_frmVrel::menuZoomsWithTheWindow_data()
{
    QTest::addColumn<int>("percent");
    for (const int percent : { 100, 200, 300 })
        QTest::addRow("%d %%", percent) << percent;
}

void tst_frmVrel::menuZoomsWithTheWindow()
{
    QFETCH(int, percent);
    const qreal f = percent / 100.0;
    QMenuBar *bar = m_window->menuBar();
    QMenu *menu = bar->actions().first()->menu();
    const int height = bar->sizeHint().height();
    // A menu that has not been shown yet has no final style or font, and its entries would be
    // measured wrongly without this.
    menu->ensurePolished();
    const int entry = menu->actionGeometry(menu->actions().first()).height();
    // Up and back down again: 100 % is the desktop's menu bar, as the window opened with.
    zoomTo(400);
    zoomTo(percent);

    // The desktop's faces at the zoom, in the bar and in its menu.
    QCOMPARE(bar->font().family(), QApplication::font(bar).family());
    QCOMPARE(bar->font().pointSizeF(), QApplication::font(bar).pointSizeF() * f);
    QCOMPARE(menu->font().pointSizeF(), QApplication::font(menu).pointSizeF() * f);
    if (percent == 100) {
        QCOMPARE(bar->font(), QApplication::font(bar));
        QCOMPARE(bar->palette(), QApplication::palette(bar));
        QCOMPARE(bar->sizeHint().height(), height);
    }
    // The bar and every entry of its menu as much taller, to a pixel or two of rounding.
    const auto near = [f](int zoomed, int design) {
        // Heights are rounded to whole pixels at several places, so the allowance grows with the
        // zoom: 2 pixels at 100 %, 6 at 300 %. An entry of 22 pixels may thus come to between 60
        // and 72 at 300 %.
        return qAbs(zoomed - design * f) <= 2 * f;
    };
    QVERIFY2(near(bar->sizeHint().height(), height), qPrintable(QString::number(bar->height())));
    menu->adjustSize();
    for (QAction *action : menu->actions()) {
        QVERIFY(action->shortcut().isEmpty());
        // The actions keep an untouched font; the zoom is carried by the menu's own font. A font
        // set on an action would stand over the menu's and stop following it.
        QCOMPARE(action->font(), QFont());
        const int h = menu->actionGeometry(action).height();
        QVERIFY2(near(h, entry), qPrintable(QStringLiteral("%1: %2").arg(action->text()).arg(h)));
    }
    // The controls below it, where the window lays them out.
    QTRY_COMPARE(m_window->centralWidget()->y(), bar->geometry().bottom() + 1);
    QCOMPARE(bar->actions().size(), 1);
}

void tst_frmVrel::zoomKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("percent"); // from 150 %

    // The steps around 150 % are 125 and 175, so a key pressed once ends on one of those. Without
    // Ctrl, plus and minus are ordinary characters for the page box and must leave the zoom at
    // 150.
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+Plus") << "txtText" << int(Qt::Key_Plus) << ctrl << 175;
    QTest::newRow("Ctrl+=") << "txtText" << int(Qt::Key_Equal) << ctrl << 175;
    QTest::newRow("Ctrl+Minus") << "txtText" << int(Qt::Key_Minus) << ctrl << 125;
    QTest::newRow("Ctrl+0") << "txtText" << int(Qt::Key_0) << ctrl << 100;
    QTest::newRow("Ctrl+Minus on a button") << "cmdStop" << int(Qt::Key_Minus) << ctrl << 125;
    QTest::newRow("Plus types") << "txtText" << int(Qt::Key_Plus) << 0 << 150;
    QTest::newRow("Minus types") << "txtText" << int(Qt::Key_Minus) << 0 << 150;
}

void tst_frmVrel::zoomKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, percent);

    zoomTo(150);
    QWidget *target = child(focus.toLatin1().constData());
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // The simulated key carries the character a keyboard would send with it. The page box types
    // that character and not the key code, so without it the rows that expect typing would find an
    // empty box.
    const char typed = key == Qt::Key_Plus ? '+' : key == Qt::Key_Minus ? '-' : 0;
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers), typed);
    QCOMPARE(m_window->zoom().percent(), percent);
    QCOMPARE(box()->toPlainText(), modifiers ? QString() : QString(QLatin1Char(typed)));
}

void tst_frmVrel::zoomWheel_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("percent"); // from 150 %
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("with Ctrl: zooms, does not scroll") << true << 125 << false;
    QTest::newRow("without Ctrl: scrolls, does not zoom") << false << 150 << true;
}

void tst_frmVrel::zoomWheel()
{
    QFETCH(bool, ctrl);
    QFETCH(int, percent);
    QFETCH(bool, scrolls);

    zoomTo(150);
    m_window->showText(tallPage());
    QScrollBar *bar = box()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // Towards the user: smaller, or further down the page.
    turnWheel(box()->viewport(), -120, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(m_window->zoom().percent(), percent);
    QCOMPARE(bar->value() > 0, scrolls);
    if (ctrl) {
        // One notch up over the scroll bar and one over a button: 125 to 150 to 175. The wheel
        // must zoom wherever it is turned in the window, and the scroll bar must not take the
        // notch for itself and move.
        turnWheel(bar, 120, Qt::ControlModifier);
        turnWheel(child("cmdLOAD"), 120, Qt::ControlModifier);
        QCOMPARE(m_window->zoom().percent(), 175);
        QCOMPARE(bar->value(), 0);
    }
}

void tst_frmVrel::pagingGoesOnAcrossZoom()
{
    const QByteArray text = QByteArray("Large print, please. ").repeated(40);
    const QString path = m_files->write(QStringLiteral("large.txt"), text);
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLOAD");
    QTRY_VERIFY(!loading());
    // The window's keys work once it is the active window again, as a window manager makes it
    // when the dialog closes.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // Zooming never starts the paging.
    zoomTo(200);
    QVERIFY(!timer()->isActive());
    QCOMPARE(box()->toPlainText(), QString());

    click("cmdStart");
    tick();
    const PagerController &c = m_window->controller();
    const QString page = box()->toPlainText();
    // Starting a QTimer again ends the running one and gives it another id. An unchanged id
    // therefore shows that zooming did not begin the wait for the next page anew.
    const int timerId = timer()->timerId();
    zoomTo(300);
    ctrl(Qt::Key_9);
    ctrl(Qt::Key_Minus);
    QCOMPARE(c.position(), 191);
    QCOMPARE(box()->toPlainText(), page);
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->timerId(), timerId);
    QCOMPARE(timer()->interval(), 6000);

    // The next page follows, 190 characters as ever.
    zoomTo(400);
    tick();
    QCOMPARE(c.position(), 381);
    // The page is cut by characters and not by what fits the box, so at 400 % it still holds
    // characters 191 to 380.
    QCOMPARE(box()->toPlainText(), QString::fromLatin1(text.mid(190, 190)).toUpper());

    click("cmdPause");
    ctrl(Qt::Key_0);
    QVERIFY(!timer()->isActive());
    QCOMPARE(c.position(), 381);
}

void tst_frmVrel::zoomIsRemembered()
{
    QVERIFY(!QFile::exists(settingsFile()));
    ctrl(Qt::Key_Plus);
    QFile stored(settingsFile());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // The setting is written at the step itself and not when the window closes. The whole file is
    // compared, so a key stored beside the zoom would show up here.
    QCOMPARE(stored.readAll(), QByteArray("[General]\nzoom=125\n"));
    stored.close();

    // The new window is built before the old one is destroyed, so it can know the zoom only from
    // the file written above.
    m_window = std::make_unique<frmVrel>();
    QCOMPARE(m_window->zoom().percent(), 125);
    // At 100 % the box is at 80, 216 and measures 841 x 281. Times 1.25 that gives 100 and 270,
    // then 1051.25 and 351.25, rounded to 1051 and 351. The window has not been shown, so it is
    // laid out at the stored zoom from the start.
    QCOMPARE(box()->geometry(), QRect(100, 270, 1051, 351));
    QCOMPARE(m_window->font().pointSizeF(), 9.75 * 1.25);

    // Another program's setting is its own.
    QVERIFY(!QFile::exists(m_config.filePath(QStringLiteral("readingaids/Marquo.conf"))));
}

void tst_frmVrel::restoredWindowKeepsTheZoomedClientArea()
{
    // Below the menu bar as it is at each step: it grows with the zoom.
    const int menu = m_window->menuBar()->sizeHint().height();
    // Zoomed while maximized, when the window's size cannot follow. The size for the step has to
    // be kept for the moment the window is restored.
    zoomTo(200);
    const int zoomedMenu = m_window->menuBar()->sizeHint().height();
    QVERIFY(zoomedMenu > menu);
    m_window->showNormal();
    // Twice 312 x 209 is 624 x 418, plus the menu bar at its zoomed height. Restoring goes through
    // the window system, hence the wait; the zoom key after it resizes a window that is already
    // restored and is checked at once.
    QTRY_COMPARE(m_window->size(), QSize(624, 418 + zoomedMenu));
    ctrl(Qt::Key_0);
    QCOMPARE(m_window->size(), QSize(312, 209 + menu));
}

void tst_frmVrel::keysPressTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("tooltip");

    // Each tooltip names the colours' key after the button's own.
    const auto tip = [](const char *own) -> QString {
        return QString::fromLatin1(own) + "\nF9: light on dark colours, or back";
    };
    QTest::newRow("Ctrl+O: Load Text File")
        << "cmdLOAD" << QKeySequence(Qt::CTRL | Qt::Key_O) << tip("Load Text File (Ctrl+O)");
    QTest::newRow("F5: Start Reading")
        << "cmdStart" << QKeySequence(Qt::Key_F5) << tip("Start Reading (F5)");
    QTest::newRow("F6: Pause Reading")
        << "cmdPause" << QKeySequence(Qt::Key_F6) << tip("Pause Reading (F6)");
    QTest::newRow("F7: Stop Reading")
        << "cmdStop" << QKeySequence(Qt::Key_F7) << tip("Stop Reading (F7)");
}

void tst_frmVrel::keysPressTheirButtons()
{
    QFETCH(QString, button);
    QFETCH(QKeySequence, key);
    QFETCH(QString, tooltip);

    // From the page box, which has the focus and keeps it; the key types nothing there.
    box()->setPlainText(QStringLiteral("typed"));
    // The last argument tells the helper that this button opens a modal dialog, which is the case
    // for loading alone.
    verifyKeyClicks(m_window->findChild<QPushButton *>(button), key, tooltip, box(),
        button == QLatin1String("cmdLOAD"));
    if (QTest::currentTestFailed())
        return;
    if (button == QLatin1String("cmdLOAD") || button == QLatin1String("cmdStop"))
        return; // the dialog took the focus, or Stop emptied the box
    QCOMPARE(box()->toPlainText(), QStringLiteral("typed"));
    QCOMPARE(QApplication::focusWidget(), box());
}

void tst_frmVrel::speedKeys()
{
    // Alt+1 to Alt+6, from the page box, and the menu shows none of them.
    box()->setPlainText(QStringLiteral("typed"));
    // From 6 down to 1, so that the first press already differs from the 6000 ms the window opens
    // with: Alt+6 gives 5000 + 6000 = 11000, and Alt+1 brings back 6000. The key codes of the
    // digits follow one another, which is why the number can be added.
    for (int speed = 6; speed >= 1; --speed) {
        QTest::keyClick(box(), Qt::Key(Qt::Key_0 + speed), Qt::AltModifier);
        QCOMPARE(timer()->interval(), 5000 + 1000 * speed);
        QVERIFY2(!timer()->isActive(), "a speed never starts the paging");
    }
    QCOMPARE(box()->toPlainText(), QStringLiteral("typed"));
    const QList<QAction *> entries = m_window->menuBar()->actions().first()->menu()->actions();
    // The keys work without being set on the menu's actions, which would print them beside the
    // entries. The box's accessible description must not be empty, so that there is something to
    // read out in their place.
    for (QAction *entry : entries)
        QVERIFY(entry->shortcut().isEmpty());
    QVERIFY(!box()->accessibleDescription().isEmpty());
}

void tst_frmVrel::pageKeys()
{
    const QByteArray text = QByteArray("Large print, please. ").repeated(40);
    const QString path = m_files->write(QStringLiteral("large.txt"), text);
    m_window->controller().onOpenFile(path);
    QTRY_VERIFY(!loading());
    // Counts pages from 0, unlike the controller's positions: page(0) starts at position 1 and
    // page(1) at 191. The text has 40 * 21 = 840 characters, four whole pages and a fifth of 80.
    const auto page = [&text](int k) {
        return QString::fromLatin1(text.mid(190 * k, 190)).toUpper();
    };

    click("cmdStart");
    // Start has put up the hourglass and no page is shown yet. The first turn brings page(0) and
    // not the one after it, and takes the hourglass down just as a tick would.
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(box()->toPlainText(), page(0));
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(box()->toPlainText(), page(1));
    QTest::keyClick(box(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(box()->toPlainText(), page(0));
    QVERIFY(timer()->isActive());
    // Ticks go on from there.
    tick();
    QCOMPARE(box()->toPlainText(), page(1));
    // Turning pages by hand works while paused as well, and must not set the timer going again.
    click("cmdPause");
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(box()->toPlainText(), page(2));
    QVERIFY(!timer()->isActive());
}

void tst_frmVrel::ctrlQCloses()
{
    QTest::keyClick(box(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!m_window->isVisible());
}

void tst_frmVrel::enterPressesTheFocusedButton_data()
{
    addPressKeyRows();
}

void tst_frmVrel::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // Two steps along the tab order from the page box: Load Text File, then Start Reading.
    QTest::keyClick(box(), Qt::Key_Tab);
    // Sent to whatever has the focus by now, as the first Tab has moved it from the box to the
    // load button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *start = m_window->findChild<QPushButton *>(QStringLiteral("cmdStart"));
    verifyKeyPresses(start, Qt::Key(key), modifiers);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(timer()->isActive());
    // Pressing a button by key must not turn it into the window's default button, or Enter
    // elsewhere would press it again.
    QVERIFY(!start->isDefault());
}

void tst_frmVrel::drops_data()
{
    QTest::addColumn<QString>("on"); // "box", or "window" for what a button or label hands on
    QTest::addColumn<bool>("files"); // a file manager's drag of a file, or plain text
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("boxText");

    QTest::newRow("a file on the page box: loaded, not typed")
        << "box" << true << int(Qt::CopyAction) << "";
    QTest::newRow("a file on a button: loaded") << "window" << true << int(Qt::CopyAction) << "";
    QTest::newRow("plain text on the page box: typed as usual")
        << "box" << false << int(Qt::CopyAction) << "some words";
    QTest::newRow("plain text elsewhere: loaded as a text to read")
        << "window" << false << int(Qt::CopyAction) << "";
}

void tst_frmVrel::drops()
{
    QFETCH(QString, on);
    QFETCH(bool, files);
    QFETCH(int, taken);
    QFETCH(QString, boxText);

    const QString file = m_files->write(QStringLiteral("dropped.txt"), "dropped text");
    QMimeData data;
    if (files)
        addFiles(data, { file });
    else
        data.setText(QStringLiteral("some words"));
    // The page box takes its drops on the part that shows its text.
    QWidget *target = on == QLatin1String("box") ? box()->viewport() : m_window.get();
    QCOMPARE(int(dropOn(target, data)), taken);
    const bool loads = files || on == QLatin1String("window");
    if (loads)
        QTRY_COMPARE(m_window->controller().upperText().string(),
            files ? QStringLiteral("DROPPED TEXT") : QStringLiteral("SOME WORDS"));
    QVERIFY(staysResponsive());
    QCOMPARE(m_window->controller().upperText().isEmpty(), !loads);
    QCOMPARE(box()->toPlainText(), boxText);
    QCOMPARE(m_window->controller().position(), 1);
}

void tst_frmVrel::pasteKeyReadsTheClipboard()
{
    // Pressed where the reader is, in the page box, whose own paste is Ctrl+V: the text is
    // loaded, and nothing is typed into the box.
    QGuiApplication::clipboard()->setText(QStringLiteral("one two three"));
    QCOMPARE(QApplication::focusWidget(), box());
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(m_window->controller().upperText().string(), QStringLiteral("ONE TWO THREE"));
    QCOMPARE(m_window->lastAnnouncement(), QStringLiteral("Loaded the clipboard's text, 1 page"));
    QCOMPARE(box()->toPlainText(), QString());
    QGuiApplication::clipboard()->clear();
}

void tst_frmVrel::fileGivenAtStartUp()
{
    // As main() does it: loaded once the window is up, and waiting for Start.
    const QString path = m_files->write(QStringLiteral("given.txt"), "given text");
    frmVrel window(nullptr, &m_work);
    const ProgramInfo pagrando { QStringLiteral("Pagrando"), QString(), QString() };
    showProgramWindow(window, CommandLine({ QStringLiteral("Pagrando"), path }, pagrando));
    // The load needs the event loop to hand over its result, so right after the call there is no
    // text yet. This shows that the window comes up without waiting for the file.
    QVERIFY(window.controller().upperText().isEmpty());
    QTRY_COMPARE(window.controller().upperText().string(), QStringLiteral("GIVEN TEXT"));
    QCOMPARE(window.controller().position(), 1);
    QVERIFY(!window.findChild<QTimer *>(QStringLiteral("tmrTimer"))->isActive());
}

void tst_frmVrel::everyControlOnTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    for (const QSize screen : { kLaptop, kFullHd, kQuadHd })
        for (const int percent : ZoomController::STEPS)
            QTest::addRow("%d %% on %d x %d", percent, screen.width(), screen.height())
                << screen << percent;
}

void tst_frmVrel::everyControlOnTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, percent);
    const qreal f = percent / 100.0;

    // As the next run opens at the step: laid out before the window is shown, and again for
    // the room it has once it is up.
    m_window.reset();
    store(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n');
    frmVrel window;
    lookchecks::showMaximizedOn(window, screen);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window.zoom().percent(), percent);

    // Every control inside the part of the window below the menu bar, on the screen, at its
    // letters' size for the step; no button or box over another control.
    QWidget *canvas = window.centralWidget();
    const QRect onScreen = window.screen()->availableGeometry();
    const QList<QWidget *> controls = canvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 10);
    const auto places = [&controls, canvas] {
        const auto place = [](QRect r) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        QStringList told { QStringLiteral("in ") + place(canvas->rect()) + QLatin1Char(':') };
        for (const QWidget *w : controls)
            told.append(w->objectName() + QLatin1Char(' ') + place(w->geometry()));
        return told.join(QLatin1Char(' '));
    };
    QTRY_VERIFY2(std::all_of(controls.cbegin(), controls.cend(),
                     [canvas](QWidget *w) { return canvas->rect().contains(w->geometry()); }),
        qPrintable(places()));
    for (QWidget *w : controls) {
        const QString what
            = QStringLiteral("%1 at %2").arg(w->objectName(), QVariant(w->geometry()).toString());
        QVERIFY2(
            onScreen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())), qPrintable(what));
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        QCOMPARE(w->font().pointSizeF(), (qobject_cast<QPushButton *>(w) ? 18 : 24) * f);
        for (QWidget *other : controls)
            QVERIFY2(
                other == w || other->isHidden() || !other->geometry().intersects(w->geometry()),
                qPrintable(what + QStringLiteral(" meets ") + other->objectName()));
    }
    // The line kept for where am I, hidden until asked, meets no control either.
    const QWidget *line = window.findChild<QWidget *>(QStringLiteral("lblNotice"));
    for (const QWidget *other : controls)
        QVERIFY2(other == line || !other->geometry().intersects(line->geometry()),
            qPrintable(QStringLiteral("the line of where am I meets ") + other->objectName()));
    // Every control that takes the focus is in view when it has it.
    for (QWidget *w : controls) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
        QVERIFY(w->visibleRegion().boundingRect() == w->rect());
    }
    // Back at 100 %, every control exactly where and as the design has it.
    QTest::keyClick(window.focusWidget(), Qt::Key_0, Qt::ControlModifier);
    const frmVrel design;
    for (const QWidget *d :
        design.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QWidget *w = window.findChild<QWidget *>(d->objectName());
        QVERIFY2(w && w->geometry() == d->geometry() && w->font() == d->font(),
            qPrintable(d->objectName()));
    }
}

void tst_frmVrel::wholePageAtTheGoalSteps_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("page");

    // The sample text holds two whole pages and a shorter last one.
    for (int page = 1; page <= 3; ++page) {
        QTest::addRow("page %d at 300 %% on 1920 x 1080", page) << kFullHd << 300 << page;
        QTest::addRow("page %d at 400 %% on 2560 x 1440", page) << kQuadHd << 400 << page;
    }
}

void tst_frmVrel::wholePageAtTheGoalSteps()
{
    QFETCH(QSize, screen);
    QFETCH(int, percent);
    QFETCH(int, page);

    m_window.reset();
    // Written after the fixture's window is gone and before the next one is built, which opens at
    // this step.
    store(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n');
    frmVrel window;
    lookchecks::showMaximizedOn(window, screen);
    if (QTest::currentTestFailed())
        return;
    window.openFile(QStringLiteral(READING_AIDS_SAMPLE));
    QTRY_VERIFY(!window.controller().upperText().isEmpty());
    // The first turn shows page 1, so turning as often as the page's number ends on that page.
    for (int turn = 0; turn < page; ++turn)
        window.controller().onTurnPage(PagerController::PageTurn::On);

    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    QCOMPARE(box->font().pointSizeF(), 24 * percent / 100.0);
    // Guards the checks below, which an empty or nearly empty box would pass without showing
    // anything.
    QVERIFY(box->toPlainText().size() > 100);
    // From its first letter to its last, the page stands inside the part of the box that shows,
    // and there is nothing to scroll to.
    QTextCursor first(box->document());
    QTextCursor last(box->document());
    last.movePosition(QTextCursor::End);
    const QRect shown = box->viewport()->rect();
    // The cursor's rectangles are in the viewport's coordinates, the same as the part that shows.
    // With the first and the last place both inside and a scroll range of 0, the lines between
    // them are in view as well.
    QTRY_VERIFY2(shown.contains(box->cursorRect(first)) && shown.contains(box->cursorRect(last)),
        qPrintable(
            QStringLiteral("the last letter at %1 in a page box showing %2")
                .arg(QVariant(box->cursorRect(last)).toString(), QVariant(shown).toString())));
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
}

void tst_frmVrel::focusRingOnEveryControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("dark");

    // Five controls at two zooms in two colour schemes make 20 rows.
    for (const char *name : { "txtText", "cmdLOAD", "cmdStart", "cmdPause", "cmdStop" })
        for (const int percent : { 100, 200 })
            for (const bool dark : { false, true })
                QTest::addRow("%s at %d %%%s", name, percent, dark ? ", light on dark" : "")
                    << QString::fromLatin1(name) << percent << dark;
}

void tst_frmVrel::focusRingOnEveryControl()
{
    QFETCH(QString, name);
    QFETCH(int, percent);
    QFETCH(bool, dark);

    zoomTo(percent);
    // The scheme is changed before the colour is sampled below, so the ring is judged against the
    // fill that is really on the screen.
    if (dark)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QWidget *control = child(name.toLatin1().constData());
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    // The face well inside the control, away from its caption.
    QWidget *face = control == box() ? box()->viewport() : control;
    const QColor colour = paintedAt(face, QPoint(face->width() - 5, face->height() - 5));
    // The ring grows with the zoom, from 3 pixels at 100 % to 6 at 200 %.
    lookchecks::verifyFocusRing(control, qRound(3 * percent / 100.0), colour);
}

void tst_frmVrel::coloursKey()
{
    // Built before the key is pressed, so it keeps the colours a window opens with and can serve
    // as the measure at the end. The check after it shows that opening a window alone stores
    // nothing.
    const frmVrel normal; // as it opens, in its own colours
    QVERIFY(!QFile::exists(settingsFile()));
    QTest::keyClick(box(), Qt::Key_F9);
    QCOMPARE(m_window->colours().scheme(), ColourScheme::LightOnDark);
    QCOMPARE(m_window->lastAnnouncement(), QStringLiteral("Light on dark colours"));
    QFile stored(settingsFile());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\ncolours=light-on-dark\n"));
    stored.close();
    // Dark grounds in the hues of the window's own colours, the page's letters light.
    const QColor window = paintedAt(m_window.get(), QPoint(m_window->width() - 10, 300));
    QCOMPARE(window, darkFill(kWindowColour, QPalette::WindowText));
    QCOMPARE(paintedAt(child("cmdStart"), QPoint(20, 20)), darkFill(kGreen, QPalette::ButtonText));
    QCOMPARE(paintedAt(box()->viewport(), QPoint(20, 100)), darkFill(kLightYellow, QPalette::Text));
    QCOMPARE(m_window->menuBar()->palette().color(QPalette::Window).value() < 100, true);

    // And back: exactly the colours the window opened with, everywhere.
    QTest::keyClick(box(), Qt::Key_F9);
    QCOMPARE(m_window->lastAnnouncement(), QStringLiteral("Normal colours"));
    // Closed and opened again by name, so it reads what the second press stored. The normal scheme
    // is written out as a value; the key is not dropped from the file.
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\ncolours=normal\n"));
    stored.close();
    QCOMPARE(m_window->palette(), normal.palette());
    // Goes through the named widgets at any depth, because a palette set on one of them while dark
    // would otherwise stay behind unseen. Widgets without a name have no partner to be looked up
    // by.
    for (const QWidget *w : normal.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        const QWidget *back = m_window->findChild<QWidget *>(w->objectName());
        QVERIFY2(back && back->palette() == w->palette(), qPrintable(w->objectName()));
    }

    // The next run opens in the colours chosen last, before it is shown.
    QTest::keyClick(box(), Qt::Key_F9);
    const frmVrel next;
    // Read from a window that has not been shown, so the scheme is already in place when it first
    // appears.
    QCOMPARE(next.colours().scheme(), ColourScheme::LightOnDark);
    QCOMPARE(next.palette().color(QPalette::Window), darkFill(kWindowColour, QPalette::WindowText));
}

void tst_frmVrel::lightOnDarkReadsAt7_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("100 %") << 100;
    QTest::newRow("200 %") << 200;
}

void tst_frmVrel::lightOnDarkReadsAt7()
{
    QFETCH(int, percent);
    // Grows with the zoom, 6 pixels at 100 % and 12 at 200 %, as the focus ring does from 3 to 6.
    const int margin = qRound(6 * percent / 100.0);
    zoomTo(percent);
    QTest::keyClick(box(), Qt::Key_F9);
    m_window->showText(QStringLiteral("LARGE PRINT, PLEASE."));

    for (const char *name : { "cmdLOAD", "cmdStart", "cmdPause", "cmdStop" })
        lookchecks::verifyTextReads(child(name), margin, QLatin1String(name));
    lookchecks::verifyTextReads(box()->viewport(), margin, QStringLiteral("page"));
    // The credits are a dot each.
    for (const char *name : { "lblmade", "lblme", "lbloss", "lbltool" })
        lookchecks::verifyTextReads(child(name), 0, QLatin1String(name), 2);
    lookchecks::verifyTextReads(m_window->menuBar(), 0, QStringLiteral("menu bar"));

    // The menu, open.
    QMenu *menu = m_window->menuBar()->actions().first()->menu();
    // Opens the menu and returns at once, whereas exec() would hold the test until the menu
    // closed.
    menu->popup(m_window->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    lookchecks::verifyTextReads(menu, margin, QStringLiteral("menu"));
    menu->hide();

    // A button's tooltip.
    QWidget *load = child("cmdLOAD");
    // Sends the event that resting the pointer would bring about, so the test need not move the
    // pointer and wait.
    QHelpEvent help(
        QEvent::ToolTip, load->rect().center(), load->mapToGlobal(load->rect().center()));
    QApplication::sendEvent(load, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QWidget *tip = nullptr;
    // Qt shows tooltips in a private class of its own that has no header to include. It can be
    // found only by its class name among the top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    QVERIFY(tip);
    QCOMPARE(QToolTip::text(), load->toolTip());
    lookchecks::verifyTextReads(tip, 2, QStringLiteral("tooltip"));
    QToolTip::hideText();
}

void tst_frmVrel::everyPageInViewPastFit_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("settings"); // more lines of the settings file

    const struct
    {
        const char *name;
        QByteArray text;
    } texts[] = { { "paragraphs", paragraphs() }, { "dialogue", dialogue() },
        { "short lines", shortLines() } };
    for (const QSize screen : { kLaptop, kFullHd, kQuadHd })
        for (const int percent : ZoomController::STEPS)
            for (const auto &text : texts)
                QTest::addRow(
                    "%s at %d %% on %d x %d", text.name, percent, screen.width(), screen.height())
                    << screen << percent << text.text << QByteArray();
    QTest::newRow("dialogue ending at words at 400 % on 1280 x 800")
        << kLaptop << 400 << dialogue() << QByteArray("wordEnds=on\n");
    QTest::newRow("paragraphs ending at words at 300 % on 1920 x 1080")
        << kFullHd << 300 << paragraphs() << QByteArray("wordEnds=on\n");
    const QByteArray separated = QByteArray("First line\xe2\x80\xa8second line\xe2\x80\xa9"
                                            "a new paragraph\x0c")
                                     .repeated(20);
    QTest::newRow("lines parted by Unicode's separators at 300 % on 1280 x 800")
        << kLaptop << 300 << separated << QByteArray();
    QTest::newRow("lines parted by Unicode's separators at 400 % on 2560 x 1440")
        << kQuadHd << 400 << separated << QByteArray();
    QTest::newRow("dialogue, light on dark, at 300 % on 1920 x 1080")
        << kFullHd << 300 << dialogue() << QByteArray("colours=light-on-dark\n");
    QTest::newRow("short lines, light on dark, at 400 % on 2560 x 1440")
        << kQuadHd << 400 << shortLines() << QByteArray("colours=light-on-dark\n");
}

void tst_frmVrel::everyPageInViewPastFit()
{
    QFETCH(QSize, screen);
    QFETCH(int, percent);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, settings);
    const bool wordEnds = settings.contains("wordEnds=on");

    m_window.reset();
    store(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n' + settings);
    frmVrel window(nullptr, &m_work);
    lookchecks::showMaximizedOn(window, screen);
    if (QTest::currentTestFailed())
        return;
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    QWidget *canvas = window.centralWidget();
    QTRY_VERIFY(canvas->rect().contains(box->geometry()));
    const bool pastFit = window.zoom().layout() == ZoomView::Layout::Reflowed;
    QCOMPARE(
        window.colours().scheme() == ColourScheme::LightOnDark, settings.contains("light-on-dark"));
    window.openFile(m_files->write(QStringLiteral("story.txt"), text));
    QTRY_VERIFY(!window.controller().isLoading());
    PagerController &c = window.controller();
    const GraphemeText &upper = c.upperText();
    QVERIFY(upper.length() > 500);

    QString joined;
    int pages = 0;
    qsizetype next = 1; // where the next page must begin
    for (c.onTurnPage(PagerController::PageTurn::On); c.pageStart() <= upper.length();
         c.onTurnPage(PagerController::PageTurn::On)) {
        ++pages;
        const QString what = QStringLiteral("page %1, from character %2: %3")
                                 .arg(pages)
                                 .arg(c.pageStart())
                                 .arg(box->toPlainText());
        QVERIFY2(pages < 2000, "the pages go on through the text");
        if (!wordEnds)
            QCOMPARE(c.pageStart(), next);
        next = c.pageStart() + c.pageLength();
        joined += c.pageText();
        if (!pastFit) {
            // The design's pages, whatever the box shows of them.
            const bool last = c.pageStart() + 190 > upper.length();
            QVERIFY2(c.pageLength() == (last ? upper.length() - c.pageStart() + 1 : 190),
                qPrintable(what));
            continue;
        }
        // From its first letter to its last, the page stands inside the part of the box that
        // shows, and there is nothing to scroll to.
        QVERIFY2(c.pageLength() > 0, qPrintable(what));
        const QRect shown = box->viewport()->rect();
        QTextCursor at(box->document());
        for (int i = 0; i <= box->document()->characterCount() - 1; ++i) {
            at.setPosition(i);
            const QRect letter = box->cursorRect(at);
            QVERIFY2(letter.top() >= shown.top() && letter.bottom() <= shown.bottom(),
                qPrintable(QStringLiteral("%1: letter %2 at %3,%4 to %5 in a box of %6")
                               .arg(what)
                               .arg(i)
                               .arg(letter.left())
                               .arg(letter.top())
                               .arg(letter.bottom())
                               .arg(shown.height())));
        }
        QVERIFY2(box->verticalScrollBar()->maximum() == 0, qPrintable(what));
    }
    // Joined, the pages give back the text; ending at words, all but the white space at the
    // cuts.
    const auto inked = [](QString s) {
        s.remove(QRegularExpression(QStringLiteral("\\s")));
        return s;
    };
    if (wordEnds)
        QCOMPARE(inked(joined), inked(upper.string()));
    else
        QCOMPARE(joined, upper.string());
}

void tst_frmVrel::pageCutAfreshWhenItNoLongerFits()
{
    m_window.reset();
    frmVrel window(nullptr, &m_work);
    lookchecks::showMaximizedOn(window, kLaptop);
    if (QTest::currentTestFailed())
        return;
    window.openFile(m_files->write(QStringLiteral("list.txt"), shortLines()));
    QTRY_VERIFY(!window.controller().isLoading());
    PagerController &c = window.controller();
    c.onStart();
    auto *tick = window.findChild<QTimer *>(QStringLiteral("tmrTimer"));
    QMetaObject::invokeMethod(tick, "timeout");
    QMetaObject::invokeMethod(tick, "timeout");
    QCOMPARE(c.pageStart(), 191);
    QCOMPARE(c.pageLength(), 190);

    // Past Fit the box holds a few of its lines: the page is cut afresh from its first
    // character, and the next begins where it now ends.
    widgetchecks::zoomTo(window.zoom(), 300);
    QCOMPARE(window.zoom().layout(), ZoomView::Layout::Reflowed);
    QCOMPARE(c.pageStart(), 191);
    QVERIFY2(c.pageLength() < 190, qPrintable(c.pageText()));
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    QTRY_COMPARE(box->verticalScrollBar()->maximum(), 0);
    QVERIFY(tick->isActive());
    const qsizetype end = c.pageStart() + c.pageLength();
    QMetaObject::invokeMethod(tick, "timeout");
    QCOMPARE(c.pageStart(), end);

    // Back at the design, the page fits still and stays as it is.
    const QString page = c.pageText();
    widgetchecks::zoomTo(window.zoom(), 100);
    QCOMPARE(c.pageText(), page);
    c.onPause();
}

void tst_frmVrel::wordEndsKey()
{
    // Off at first; F4 from the page box makes pages end at words from the next one on, types
    // nothing and moves no focus, and is kept for the next run.
    m_window->openFile(m_files->write(
        QStringLiteral("large.txt"), QByteArray("Large print, please. ").repeated(20)));
    QTRY_VERIFY(!loading());
    PagerController &c = m_window->controller();
    QVERIFY(!c.endsPagesAtWords());
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(c.pageLength(), 190);
    QTest::keyClick(box(), Qt::Key_F4);
    QVERIFY(c.endsPagesAtWords());
    QCOMPARE(m_window->lastAnnouncement(), QStringLiteral("Pages end at whole words"));
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(c.pageLength(), 190);
    // The next page begins where the last ended, and ends after a word; the one after it
    // begins with the next word.
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QVERIFY2(box()->toPlainText().startsWith(QStringLiteral("ARGE PRINT")),
        qPrintable(box()->toPlainText()));
    QVERIFY2(
        box()->toPlainText().endsWith(QStringLiteral("PLEASE.")), qPrintable(box()->toPlainText()));
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QVERIFY2(box()->toPlainText().startsWith(QStringLiteral("LARGE PRINT")),
        qPrintable(box()->toPlainText()));
    QVERIFY(settingsBytes().contains("wordEnds=on"));

    m_window = std::make_unique<frmVrel>(nullptr, &m_work);
    QVERIFY(m_window->controller().endsPagesAtWords());
}

void tst_frmVrel::whereAmICoversNothing_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    for (const QSize screen : { kLaptop, kFullHd, kQuadHd })
        for (const int percent : { 200, 300, 400 })
            QTest::addRow("%d %% on %d x %d", percent, screen.width(), screen.height())
                << screen << percent;
}

void tst_frmVrel::whereAmICoversNothing()
{
    QFETCH(QSize, screen);
    QFETCH(int, percent);

    m_window.reset();
    store(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n');
    frmVrel window(nullptr, &m_work);
    lookchecks::showMaximizedOn(window, screen);
    if (QTest::currentTestFailed())
        return;
    QWidget *canvas = window.centralWidget();
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    QTRY_VERIFY(canvas->rect().contains(box->geometry()));
    window.openFile(m_files->write(QStringLiteral("story.txt"), dialogue()));
    QTRY_VERIFY(!window.controller().isLoading());
    PagerController &c = window.controller();
    c.onTurnPage(PagerController::PageTurn::On);
    c.onTurnPage(PagerController::PageTurn::On);
    // The focus on a button, whose ring stays as it is; a text box's cursor blinks.
    QWidget *start = window.findChild<QWidget *>(QStringLiteral("cmdStart"));
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());

    const QList<QWidget *> controls = canvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QRect> places;
    for (const QWidget *w : controls)
        places.append(w->geometry());
    const QImage before = canvas->grab().toImage();
    const QString page = c.pageText();

    QTest::keyClick(start, Qt::Key_I, Qt::ControlModifier);
    NoticeLine *line = window.findChild<NoticeLine *>(QStringLiteral("lblNotice"));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), c.positionWords());
    const QRect told = line->geometry();
    QVERIFY(canvas->rect().contains(told));
    // Every control where it was, none under the sentence, and everything outside it painted
    // as before: the page's first line, the buttons, the credits' dots.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QCOMPARE(controls[i]->geometry(), places[i]);
        if (controls[i] != line)
            QVERIFY2(!told.intersects(places[i]), qPrintable(controls[i]->objectName()));
    }
    QCOMPARE(c.pageText(), page);
    const QImage after = canvas->grab().toImage();
    QCOMPARE(after.size(), before.size());
    int changed = 0, differ = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y))
                continue;
            if (told.contains(x, y))
                ++changed;
            else
                ++differ;
        }
    QVERIFY2(differ == 0,
        qPrintable(QStringLiteral("%1 pixels changed outside the sentence").arg(differ)));
    QVERIFY2(changed > 100, "the sentence is painted");
    // Its words whole in its room, however small the room is.
    const QRect needed = QFontMetrics(line->shownFont())
                             .boundingRect(line->contentsRect(),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, line->text());
    QVERIFY2(line->contentsRect().contains(needed), qPrintable(line->text()));

    // While it shows, it follows the page turned; told to a screen reader once.
    const QString first = line->text();
    QTest::keyClick(start, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(line->isVisible());
    QVERIFY(line->text() != first);
    QCOMPARE(line->text(), c.positionWords());
    QCOMPARE(window.lastAnnouncement().contains(first), false);
}

void tst_frmVrel::focusMovesNoText()
{
    // A page taller than the box, scrolled down by the reader: Tab into the box neither selects
    // nor scrolls.
    m_window->showText(tallPage());
    QScrollBar *bar = box()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    QWidget *stop = child("cmdStop");
    stop->setFocus();
    QTRY_VERIFY(stop->hasFocus());
    QTest::keyClick(stop, Qt::Key_Tab);
    QTRY_VERIFY(box()->hasFocus());
    QVERIFY(!box()->textCursor().hasSelection());
    QCOMPARE(bar->value(), scrolled);
    QTest::keyClick(box(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTRY_VERIFY(box()->hasFocus());
    QVERIFY(!box()->textCursor().hasSelection());
    QCOMPARE(bar->value(), scrolled);
}

void tst_frmVrel::whereAmIIsShownAndTold()
{
    const QByteArray text = QByteArray("Large print, please. ").repeated(40);
    m_window->openFile(m_files->write(QStringLiteral("large.txt"), text));
    QTRY_VERIFY(!loading());
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    const QString page = box()->toPlainText();
    NoticeLine *line = notice();
    auto *shown = m_window->findChild<QTimer *>(QStringLiteral("tmrNotice"));
    QVERIFY(line && shown);
    QVERIFY(!line->isVisible());

    // Ctrl+I, from the page box, which keeps the keyboard and its page.
    QTest::keyClick(box(), Qt::Key_I, Qt::ControlModifier);
    const QString told = QStringLiteral("Page 2 of 5, 6 seconds a page");
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), told);
    QCOMPARE(m_window->lastAnnouncement(), told);
    // With whatever else was told in the same turn, in one piece, and told once.
    QTRY_VERIFY(widgetchecks::lastNewsTold(m_window.get()).endsWith(told));
    QCOMPARE(widgetchecks::lastNewsTold(m_window.get()).count(told), 1);
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(box()->toPlainText(), page);
    QVERIFY(!timer()->isActive());
    QCOMPARE(line->focusPolicy(), Qt::NoFocus);
    // Large, in the page box's letters, between the buttons and the box, on the window's colour.
    QCOMPARE(line->font().pointSizeF(), 24.0);
    QVERIFY(line->font().bold());
    QCOMPARE(line->shownFont(), line->font());
    QVERIFY(line->geometry().bottom() < box()->geometry().top());
    QVERIFY(line->geometry().top() > child("cmdStart")->geometry().bottom());
    QCOMPARE(paintedAt(line, QPoint(line->width() - 3, line->height() - 3)), kWindowColour);

    // For a few seconds; told again, for as long again from then.
    QVERIFY(shown->isActive() && shown->isSingleShot());
    QCOMPARE(shown->interval(), ReaderWindow::NOTICE_MS);
    QMetaObject::invokeMethod(shown, "timeout");
    QVERIFY(!line->isVisible());
    click("cmdStart");
    QTest::keyClick(box(), Qt::Key_I, Qt::ControlModifier);
    QVERIFY(line->isVisible());
    QVERIFY(shown->isActive());
    QVERIFY2(timer()->isActive(), "telling stops nothing");
}

void tst_frmVrel::noticeLineHoldsLongSentences_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("shrinks");

    // The longest sentence to be expected in practice: 1,000,000,000 characters at 190 a page are
    // 5,263,157.9, so 5,263,158 pages, at the slowest speed of 11 seconds. It must still fit
    // without smaller letters.
    const QString gigabyte = QStringLiteral("After page 5,263,158 of 5,263,158, 11 seconds a page");
    const QString longer = gigabyte + QStringLiteral(", and more words than the line holds");
    QTest::newRow("a short one, in the line's own letters")
        << QStringLiteral("Page 12 of 340, 6 seconds a page") << 100 << false;
    QTest::newRow("a gigabyte's pages, the same") << gigabyte << 100 << false;
    QTest::newRow("longer still, in smaller letters") << longer << 100 << true;
    QTest::newRow("the same at 300 %") << longer << 300 << true;
}

void tst_frmVrel::noticeLineHoldsLongSentences()
{
    QFETCH(QString, sentence);
    QFETCH(int, percent);
    QFETCH(bool, shrinks);

    zoomTo(percent);
    // Handed straight to the view, which shows whatever sentence it gets, so no file of that size
    // has to be loaded.
    m_window->tellPosition(sentence);
    const NoticeLine *line = notice();
    QCOMPARE(line->font().pointSizeF(), 24.0 * percent / 100);
    const QFont font = line->shownFont();
    QCOMPARE(font.pointSizeF() < line->font().pointSizeF(), shrinks);
    // Shrinking stops at half size, so at 100 % the letters do not go below 12 points, and at 300
    // % not below 36.
    QVERIFY(font.pointSizeF() >= line->font().pointSizeF() / 2);
    const QRect room = line->contentsRect();
    // Measured with the font really used for drawing and with wrapping at words, so a sentence may
    // take more than one line as long as the whole of it stays inside.
    const QRect needed = QFontMetrics(font).boundingRect(
        room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, sentence);
    QVERIFY2(room.contains(needed), qPrintable(QVariant(needed).toString()));
}

void tst_frmVrel::placeTakenUpAfterTheWindowCloses_data()
{
    statefiles::addRows();
}

void tst_frmVrel::placeTakenUpAfterTheWindowCloses()
{
    // Pages turned, the window closed, and a window of the next run given the same file: the
    // key shows the page that was up, whatever stands where the state file should be, as long as
    // it is a file; with anything else the program works all the same and remembers nothing.
    QFETCH(QString, state);
    // The fixture's window goes before the state file and the settings are put in place, so that
    // both windows of the loop are built on them.
    m_window.reset();
    const QString stateFile = m_state.filePath(QStringLiteral("readingaids/Pagrando.state"));
    statefiles::make(stateFile, state);
    // A zoom other than the default shows that the settings are read and kept even when the state
    // file is unusable.
    StoreFile::settings(QStringLiteral("Pagrando"))
        .setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    const QByteArray settings = settingsBytes();
    const QByteArray text = QByteArray("Large print, please. ").repeated(40);
    const QString path = m_files->write(QStringLiteral("large.txt"), text);
    const auto page = [&text](int k) {
        return QString::fromLatin1(text.mid(190 * k, 190)).toUpper();
    };

    // The first round is the run that leaves a place behind, the second the run that takes it up.
    // Both use the same folders and the same file, and the second window replaces the closed one.
    for (const bool nextRun : { false, true }) {
        m_window = std::make_unique<frmVrel>(nullptr, &m_work);
        m_window->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(m_window->zoom().percent(), 150);
        m_window->openFile(path);
        QTRY_VERIFY(!loading());
        if (!nextRun) {
            // Three turns from the start show the third page, which is page(2) here: characters
            // 381 to 570.
            for (int turn = 0; turn < 3; ++turn)
                QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
            QCOMPARE(box()->toPlainText(), page(2));
            // Closed as a reader would close it, so that closeEvent() runs. Destroying the window
            // alone would not send it that event.
            QVERIFY(m_window->close());
            statefiles::verifyLeftAlone(stateFile, state);
            continue;
        }
        // Nothing is taken up without the key.
        QCOMPARE(box()->toPlainText(), QString());
        QCOMPARE(m_window->controller().position(), 1);
        QTest::keyClick(box(), Qt::Key_F5, Qt::ShiftModifier);
        // With a kept place the key brings back the page that was up. Without one it shows the
        // first page, so the key is of use in both cases. The paging does not start by itself
        // either way.
        QCOMPARE(box()->toPlainText(), statefiles::keepsPlaces(state) ? page(2) : page(0));
        QVERIFY(!timer()->isActive());
    }
    // Compared byte for byte after both runs: the place in a text belongs to the state file, and
    // nothing of it may end up among the settings.
    QCOMPARE(settingsBytes(), settings);
}

void tst_frmVrel::aSettingThatCannotBeKeptIsToldOnce()
{
    // A folder where the settings file should be: nothing chosen can be kept.
    QVERIFY(QDir().mkpath(settingsFile()));
    QTest::keyClick(box(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(m_window->zoom().percent(), 125);
    QVERIFY(notice()->isVisible());
    QVERIFY2(notice()->text().startsWith(QStringLiteral("Settings could not be saved")),
        qPrintable(notice()->text()));
    // Told once: the next setting lost is not told again.
    QTest::keyClick(box(), Qt::Key_F9);
    QCOMPARE(m_window->colours().scheme(), ColourScheme::LightOnDark);
    QCOMPARE(m_window->lastAnnouncement(), QStringLiteral("Light on dark colours"));
    QVERIFY(QFileInfo(settingsFile()).isDir());
}

void tst_frmVrel::readAloudKeys()
{
    // F8 reads aloud from the page on screen, Alt+Up and Alt+Down set the voice's pace, kept
    // for the next run, and none of them types into the page box or moves the focus.
    FakeSpeaker voice;
    m_window = std::make_unique<frmVrel>(nullptr, &m_work, &voice);
    m_window->showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->openFile(m_files->write(QStringLiteral("large.txt"), "Large print, please."));
    QTRY_VERIFY(!loading());
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_F8);
    QVERIFY(m_window->controller().isReadingAloud());
    QCOMPARE(voice.said, (QList<QStringList> { { "large print, please." } }));
    QTest::keyClick(box(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(voice.rate, 0.2);
    QVERIFY(settingsBytes().contains("voice=1"));
    QCOMPARE(box()->toPlainText(), QStringLiteral("LARGE PRINT, PLEASE."));
    QCOMPARE(QApplication::focusWidget(), box());
    QTest::keyClick(box(), Qt::Key_F8);
    QVERIFY(!m_window->controller().isReadingAloud());
    QCOMPARE(voice.stops, 1);

    // The next window speaks at the pace kept.
    FakeSpeaker next;
    m_window = std::make_unique<frmVrel>(nullptr, &m_work, &next);
    QCOMPARE(next.rate, 0.2);
}

void tst_frmVrel::voiceNotStartedUntilAsked()
{
    // The desktop's speech service takes a moment to start: the window does not reach it
    // before the reader asks for the voice.
    auto *voice = m_window->findChild<SpeechdSpeaker *>();
    QVERIFY(voice);
    QVERIFY(!voice->isConnected());
    m_window->openFile(m_files->write(QStringLiteral("large.txt"), "Large print, please."));
    QTRY_VERIFY(!loading());
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QVERIFY(!voice->isConnected());
}

void tst_frmVrel::spokenWordMarkedOverThePage_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("percent");
    QTest::newRow("normal colours at 100 %") << false << 100;
    QTest::newRow("light on dark at 100 %") << true << 100;
    QTest::newRow("normal colours at 300 %") << false << 300;
    QTest::newRow("light on dark at 200 %") << true << 200;
}

void tst_frmVrel::spokenWordMarkedOverThePage()
{
    // The word the voice says is painted over the page in the box's colours swapped; the box's
    // text, cursor and scroll stay as they were, and the mark goes with the voice.
    QFETCH(bool, dark);
    QFETCH(int, percent);
    FakeSpeaker voice;
    m_window = std::make_unique<frmVrel>(nullptr, &m_work, &voice);
    m_window->showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    zoomTo(percent);
    if (dark)
        QTest::keyClick(box(), Qt::Key_F9);
    m_window->openFile(m_files->write(QStringLiteral("cold.txt"),
        "It was a bright cold day in April, and the clocks were striking thirteen."));
    QTRY_VERIFY(!loading());
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_F8);
    const QString text = box()->toPlainText();
    const int cursor = box()->textCursor().position();
    const int scroll = box()->verticalScrollBar()->value();

    for (const auto &[word, shown] : { std::pair { 3, "BRIGHT" }, std::pair { 4, "COLD" } }) {
        voice.reach(0, word);
        const QList<QTextEdit::ExtraSelection> marks = box()->extraSelections();
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first().cursor.selectedText(), QLatin1String(shown));
        const QColor letters = marks.first().format.foreground().color();
        const QColor ground = marks.first().format.background().color();
        QCOMPARE(letters, box()->palette().color(QPalette::Base));
        QCOMPARE(ground, box()->palette().color(QPalette::Text));
        QVERIFY(contrastRatio(letters, ground) >= kMinimumContrast);
        QCOMPARE(box()->toPlainText(), text);
        QCOMPARE(box()->textCursor().position(), cursor);
        QCOMPARE(box()->verticalScrollBar()->value(), scroll);

        // Painted: the word's place on screen is mostly the mark's ground.
        QTextCursor start = marks.first().cursor, end = marks.first().cursor;
        start.setPosition(start.selectionStart());
        end.setPosition(end.selectionEnd());
        const QRect place
            = box()->cursorRect(start).united(box()->cursorRect(end)).adjusted(3, 3, -3, -3);
        const QImage shot = box()->viewport()->grab().toImage();
        const qreal ratio = box()->viewport()->devicePixelRatioF();
        int grounded = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x)
                grounded += shot.pixelColor(QPoint(x, y) * ratio) == ground ? 1 : 0;
        }
        const int area = place.width() * place.height();
        QVERIFY2(grounded * 5 > area * 2,
            qPrintable(QStringLiteral("%1 of %2").arg(grounded).arg(area)));
    }
    // The scheme changed while a word is marked: the mark takes its colours.
    QTest::keyClick(box(), Qt::Key_F9);
    QCOMPARE(box()->extraSelections().first().format.background().color(),
        box()->palette().color(QPalette::Text));
    QTest::keyClick(box(), Qt::Key_F8);
    QVERIFY(box()->extraSelections().isEmpty());
}

void tst_frmVrel::menuKeyOpensTheSpeeds()
{
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("mnuSpeed"));
    QVERIFY(menu);
    QTest::keyClick(box(), Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(timer()->interval(), 7000);
}

void tst_frmVrel::keysListAtTheZoom_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("from");
    QTest::newRow("100 %, from the box") << 100 << false << "txtText";
    QTest::newRow("200 %, light on dark, from Start") << 200 << true << "cmdStart";
}

void tst_frmVrel::keysListAtTheZoom()
{
    // The box's description names F1 alone; F1 lists every key, over the window, at its zoom
    // and in its colours.
    QFETCH(int, percent);
    QFETCH(bool, dark);
    QFETCH(QString, from);
    QCOMPARE(box()->accessibleDescription(), QStringLiteral("Press F1 for the list of keys."));
    zoomTo(percent);
    if (dark)
        QTest::keyClick(box(), Qt::Key_F9);
    verifyKeysList(child(qPrintable(from)), keysList(Program::Pagrando), percent / 100.0, dark);
}

// Makes the application object and runs the slots of the class. The class has Q_OBJECT and is
// defined in a .cpp file, so the code that moc generates for it has to be included at the end of
// this same file, after the definition.
QTEST_MAIN(tst_frmVrel)
#include "tst_frmvrel.moc"
