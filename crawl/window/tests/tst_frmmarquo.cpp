#include "colours/schemecontroller.h"
#include "controls/fonts.h"
#include "controls/keys.h"
#include "controls/noticeline.h"
#include "controls/twips.h"
#include "frmmarquo.h"
#include "program/startup.h"
#include "testing/hostilewindows.h"
#include "testing/icofile.h"
#include "testing/lookchecks.h"
#include "testing/statefiles.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/workundertest.h"
#include "zoom/windowzoom.h"
#include "zoom/zoomcontroller.h"

#include <QClipboard>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <sys/stat.h>

using namespace widgetchecks;

namespace {

const QColor kWindowColour(128, 128, 255);

const QSize kLaptop(1280, 800), kFullHd(1920, 1080), kQuadHd(2560, 1440);

} // namespace

class tst_frmmarquo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void textIsReadableOnEveryTheme_data();
    void textIsReadableOnEveryTheme();
    void tabOrderAndFocus();
    void startsIdle();
    void buttonsReachTheController();
    void loadThroughTheRealDialog();
    void failedLoadIsTold();
    void pasteKeyReadsTheClipboard_data();
    void pasteKeyReadsTheClipboard();
    void windowLivesWhileItLoads();
    void closingEndsALoad();
    void hostileFiles_data();
    void hostileFiles();
    void crawlBoxShowsTheBeginningOnly();
    void crawlBoxIsNeverShortOfText_data();
    void crawlBoxIsNeverShortOfText();
    void nothingMovesOnResize();
    void wordCountShowsEveryDigit_data();
    void wordCountShowsEveryDigit();
    void zoomGrowsTheWholeDesign_data();
    void zoomGrowsTheWholeDesign();
    void zoomKeys_data();
    void zoomKeys();
    void zoomWheel_data();
    void zoomWheel();
    void crawlGoesOnAcrossZoom();
    void zoomNeverStartsTheCrawl();
    void zoomIsRemembered();
    void brokenSettingMeans100();
    void restoredWindowKeepsTheZoomedClientArea();
    void nothingMovesOnResizeWhenZoomed();
    void keysPressTheirButtons_data();
    void keysPressTheirButtons();
    void ctrlQCloses();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void drops_data();
    void drops();
    void fileGivenAtStartUp_data();
    void fileGivenAtStartUp();
    void everyControlOnTheScreen_data();
    void everyControlOnTheScreen();
    void focusRingOnEveryControl_data();
    void focusRingOnEveryControl();
    void coloursKey();
    void lightOnDarkReadsAt7_data();
    void lightOnDarkReadsAt7();
    void messageAndTooltipAtTheZoom_data();
    void messageAndTooltipAtTheZoom();
    void whereAmIIsShownAndTold();
    void whereAmICoversNothing_data();
    void whereAmICoversNothing();
    void focusMovesNoText_data();
    void focusMovesNoText();
    void noticeLineHoldsLongSentences_data();
    void noticeLineHoldsLongSentences();
    void longNameInAMessageKeepsItsEnd_data();
    void longNameInAMessageKeepsItsEnd();
    void placeTakenUpAfterTheWindowCloses_data();
    void placeTakenUpAfterTheWindowCloses();
    void keysListAtTheZoom_data();
    void keysListAtTheZoom();

private:
    QWidget *child(const char *name) { return m_window->findChild<QWidget *>(QLatin1String(name)); }
    QTimer *timer() { return m_window->findChild<QTimer *>(QStringLiteral("tmrtimer")); }
    QLineEdit *box() { return m_window->findChild<QLineEdit *>(QStringLiteral("txttext")); }
    QString labelText(const char *name) { return static_cast<QLabel *>(child(name))->text(); }
    void click(const char *name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    // One tick of the window's own timer, now: no test waits for the real one.
    void tick() { QMetaObject::invokeMethod(timer(), "timeout"); }
    void zoomTo(int percent) { widgetchecks::zoomTo(m_window->zoom(), percent); }
    bool loading() { return m_window->controller().isLoading(); }
    QString settingsFile() const
    {
        return m_config.filePath(QStringLiteral("readingaids/Marquo.conf"));
    }
    // Stores `settings` for the next window, as a run before it would have.
    void store(const QByteArray &settings)
    {
        QVERIFY(QDir().mkpath(m_config.filePath(QStringLiteral("readingaids"))));
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    void loadStory();
    QByteArray settingsBytes() const
    {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    NoticeLine *notice() { return m_window->findChild<NoticeLine *>(QStringLiteral("lblNotice")); }

    QTemporaryDir m_config;
    QTemporaryDir m_state;
    WorkUnderTest m_work; // outlives every window that runs its loads
    std::unique_ptr<frmmarquo> m_window;
    std::unique_ptr<TempFiles> m_files;
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

void tst_frmmarquo::initTestCase()
{
    // The zoom is kept in a configuration folder of the test's own, taken before the first
    // window reads it.
    QVERIFY(m_config.isValid() && m_state.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

void tst_frmmarquo::init()
{
    // Every window opens at 100 % unless a test stores another zoom.
    for (const QTemporaryDir *dir : { &m_config, &m_state }) {
        QDir(dir->path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir->path()));
    }
    m_watchdog = std::make_unique<ModalWatchdog>();
    m_files = std::make_unique<TempFiles>();
    m_window = std::make_unique<frmmarquo>(nullptr, &m_work);
    m_window->showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_frmmarquo::cleanup()
{
    m_window.reset();
    m_files.reset();
    m_watchdog.reset();
    QApplication::setPalette(QPalette());
}

void tst_frmmarquo::window()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("frmmarquo"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Glidetape Reader"));
    QVERIFY(!m_window->menuWidget());
    QCOMPARE(paintedAt(m_window.get(), QPoint(m_window->width() - 10, m_window->height() - 10)),
        kWindowColour);

    // Nine pictures: three sizes, each in 16 colours, 256 colours and 32-bit colour.
    QList<IcoImage> expected;
    for (const int size : { 48, 32, 16 })
        for (const int bits : { 4, 8, 32 })
            expected.append({ size, size, bits });
    QCOMPARE(icoImages(QStringLiteral(":/icons/marquo.ico")), expected);
    const QIcon icon = m_window->windowIcon();
    QVERIFY(!icon.isNull());
    for (const int size : { 16, 32, 48 })
        QVERIFY2(
            icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));

    // Restored, the window is 4680 x 3135 twips inside.
    const frmmarquo restored;
    QCOMPARE(restored.size(), QSize(312, 209));
}

void tst_frmmarquo::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QColor>("background");

    const QColor red(255, 128, 128), green(128, 255, 128), yellow(255, 255, 128);
    // Geometry in twips, 15 to a pixel.
    QTest::newRow("lblwords") << "lblwords"
                              << "QLabel"
                              << "Number of Words =" << twipsRect(240, 120, 2055, 375) << false
                              << 9.75 << kWindowColour;
    QTest::newRow("lblTotal") << "lblTotal"
                              << "QLabel"
                              << "0" << twipsRect(2280, 120, 855, 375) << false << 9.75
                              << kWindowColour;
    QTest::newRow("lblelapsed") << "lblelapsed"
                                << "QLabel"
                                << "Elapsed Time in Seconds =" << twipsRect(4080, 360, 2895, 375)
                                << false << 9.75 << kWindowColour;
    QTest::newRow("lblET") << "lblET"
                           << "QLabel"
                           << "" << twipsRect(6960, 360, 1215, 375) << false << 9.75
                           << kWindowColour;
    QTest::newRow("cmdLoad") << "cmdLoad"
                             << "QPushButton"
                             << "Load" << twipsRect(360, 1200, 1215, 495) << false << 9.75 << red;
    QTest::newRow("cmdStart") << "cmdStart"
                              << "QPushButton"
                              << "Start" << twipsRect(360, 1920, 1215, 495) << false << 9.75
                              << green;
    QTest::newRow("cmdFaster") << "cmdFaster"
                               << "QPushButton"
                               << "Faster" << twipsRect(360, 2640, 1215, 495) << true << 9.75
                               << red;
    QTest::newRow("cmdSlow") << "cmdSlow"
                             << "QPushButton"
                             << "Slower" << twipsRect(360, 3360, 1215, 495) << true << 9.75
                             << yellow;
    QTest::newRow("cmdpause") << "cmdpause"
                              << "QPushButton"
                              << "Pause " << twipsRect(360, 4080, 1215, 495) << false << 9.75
                              << green;
    QTest::newRow("txttext") << "txttext"
                             << "QLineEdit"
                             << "" << twipsRect(2040, 1920, 12135, 675) << false << 24.0 << yellow;
}

void tst_frmmarquo::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(bool, italic);
    QFETCH(qreal, points);
    QFETCH(QColor, background);

    QWidget *w = m_window->findChild<QWidget *>(name);
    QVERIFY(w);
    QVERIFY(w->inherits(className.toLatin1().constData()));
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->font().pointSizeF(), points);
    QVERIFY(w->font().bold());
    QCOMPARE(w->font().italic(), italic);
    QVERIFY(sansSerifFamilies().contains(QFontInfo(w->font()).family()));

    // Well inside the control, away from its text, it shows exactly its colour.
    const QPoint inside(geometry.width() - 4, geometry.height() - 4);
    QCOMPARE(paintedAt(w, inside), background);

    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        QVERIFY(!button->isDefault() && !button->autoDefault());
        QVERIFY(!caption.contains(QLatin1Char('&')));
        QVERIFY2(captionFits(button, caption, true), "caption too wide for its button");
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        QCOMPARE(label->text(), caption);
        QVERIFY2(captionFits(label, caption, false), "caption too wide for its label");
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QVERIFY(!label->accessibleName().isEmpty());
    } else {
        QVERIFY(!w->accessibleName().isEmpty());
    }
}

void tst_frmmarquo::textIsReadableOnEveryTheme_data()
{
    addThemeRows();
}

void tst_frmmarquo::textIsReadableOnEveryTheme()
{
    QFETCH(QPalette, theme);
    QFETCH(TextOnFill, textOn);
    QApplication::setPalette(theme);
    m_window = std::make_unique<frmmarquo>();
    verifyTextColours(m_window.get(), textOn,
        { { "lblwords", QPalette::WindowText, QPalette::Window },
            { "lblTotal", QPalette::WindowText, QPalette::Window },
            { "lblelapsed", QPalette::WindowText, QPalette::Window },
            { "lblET", QPalette::WindowText, QPalette::Window },
            { "cmdLoad", QPalette::ButtonText, QPalette::Button },
            { "cmdStart", QPalette::ButtonText, QPalette::Button },
            { "cmdFaster", QPalette::ButtonText, QPalette::Button },
            { "cmdSlow", QPalette::ButtonText, QPalette::Button },
            { "cmdpause", QPalette::ButtonText, QPalette::Button },
            { "txttext", QPalette::Text, QPalette::Base } });
}

void tst_frmmarquo::tabOrderAndFocus()
{
    QCOMPARE(tabOrder(child("txttext")),
        (QStringList { "txttext", "cmdStart", "cmdLoad", "cmdSlow", "cmdFaster", "cmdpause" }));
    QCOMPARE(QApplication::focusWidget(), child("txttext"));
    // The crawl box shows that it has the focus from the start.
    lookchecks::verifyFocusRing(box(), 3, QColor(255, 255, 128));
}

void tst_frmmarquo::startsIdle()
{
    QCOMPARE(labelText("lblTotal"), QStringLiteral("0"));
    QCOMPARE(labelText("lblET"), QString());
    QCOMPARE(box()->text(), QString());
    QVERIFY(!timer()->isActive());
    QCOMPARE(timer()->interval(), 200);
    QCOMPARE(timer()->timerType(), Qt::PreciseTimer);
    QVERIFY(m_window->findChild<QObject *>(QStringLiteral("cdbdialog")));
}

void tst_frmmarquo::buttonsReachTheController()
{
    click("cmdStart");
    // The real timer runs, at the first pace.
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 200);
    QCOMPARE(m_window->controller().state(), CrawlController::State::Crawling);
    click("cmdFaster");
    QCOMPARE(timer()->interval(), 150);
    click("cmdSlow");
    click("cmdSlow");
    QCOMPARE(timer()->interval(), 250);
    click("cmdpause");
    QVERIFY(!timer()->isActive());
    click("cmdpause");
    QVERIFY(timer()->isActive());
    // An empty text ends after its one empty tick.
    tick();
    QVERIFY(!timer()->isActive());
    QCOMPARE(m_window->controller().state(), CrawlController::State::Finished);
    QVERIFY(!labelText("lblET").isEmpty());
}

void tst_frmmarquo::loadThroughTheRealDialog()
{
    const QString path = m_files->write(QStringLiteral("story.txt"), "Once upon a time");
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLoad");
    QTRY_COMPARE(labelText("lblTotal"), QStringLiteral("4"));
    QCOMPARE(child("lblTotal")->accessibleName(), QStringLiteral("Number of words: 4"));

    click("cmdStart");
    tick();
    QCOMPARE(box()->text(), QStringLiteral("Once upon a time"));
    tick();
    QCOMPARE(box()->text(), QStringLiteral("nce upon a time"));
    QVERIFY(!labelText("lblET").isEmpty());

    // Cancel: the box is emptied, the crawl stopped, the count of the text held (none) shown.
    whenModalOpens<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    click("cmdLoad");
    QCOMPARE(box()->text(), QString());
    QVERIFY(!timer()->isActive());
    QCOMPARE(labelText("lblTotal"), QStringLiteral("0"));
}

void tst_frmmarquo::failedLoadIsTold()
{
    // A folder passes the dialog (it has a name) only as a path typed into it; use one that the
    // loader refuses: a FIFO, which must not hang the window either.
    const QString path = m_files->path(QStringLiteral("pipe.txt"));
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    QString told;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            told = box->text();
            box->accept();
        });
        typeIntoDialog(dialog, path);
    });
    click("cmdLoad");
    QTRY_COMPARE(
        told, QStringLiteral("Cannot open \u201cpipe.txt\u201d: it is not a regular file."));
    QCOMPARE(labelText("lblTotal"), QStringLiteral("0"));
}

void tst_frmmarquo::pasteKeyReadsTheClipboard_data()
{
    QTest::addColumn<QString>("held"); // "text", "picture" or "nothing"
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("told"); // a message, or what a screen reader is told

    QTest::newRow("text: loaded, and told") << "text"
                                            << "3"
                                            << "Loaded the clipboard's text, 3 words";
    QTest::newRow("a web page alone: its text") << "page"
                                                << "3"
                                                << "Loaded the clipboard's text, 3 words";
    QTest::newRow("a file copied in a file manager: the file, not its name")
        << "file"
        << "3"
        << "Loaded copied.txt, 3 words";
    QTest::newRow("a picture alone: told in a message")
        << "picture"
        << "0"
        << "The clipboard holds a picture, not a text to read.";
    QTest::newRow("nothing: told in a message")
        << "nothing"
        << "0"
        << "The clipboard is empty: there is no text on it to read.";
}

void tst_frmmarquo::pasteKeyReadsTheClipboard()
{
    QFETCH(QString, held);
    QFETCH(QString, count);
    QFETCH(QString, told);

    QClipboard *clipboard = QGuiApplication::clipboard();
    if (held == QLatin1String("text")) {
        clipboard->setText(QStringLiteral("one two three"));
    } else if (held == QLatin1String("file")) {
        const QString path = m_files->write(QStringLiteral("copied.txt"), "one two three");
        auto *copied = new QMimeData;
        copied->setUrls({ QUrl::fromLocalFile(path) });
        copied->setText(path);
        clipboard->setMimeData(copied);
    } else if (held == QLatin1String("page")) {
        auto *page = new QMimeData;
        page->setHtml(QStringLiteral("<h1>one</h1><p>two three</p><script>four</script>"));
        clipboard->setMimeData(page);
    } else if (held == QLatin1String("picture")) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        clipboard->setImage(picture);
    } else {
        clipboard->clear();
    }
    QStringList messages;
    const bool loads = held == QLatin1String("text") || held == QLatin1String("page")
        || held == QLatin1String("file");
    if (!loads)
        whenModalOpens<QMessageBox>([&messages](QMessageBox *box) {
            messages.append(box->text());
            box->accept();
        });
    // Where the reader is: in the crawl box, whose own paste is Ctrl+V.
    QCOMPARE(QApplication::focusWidget(), box());
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    if (loads) {
        QTRY_COMPARE(labelText("lblTotal"), count);
        QCOMPARE(m_window->lastAnnouncement(), told);
        QCOMPARE(m_window->controller().fileText().string().simplified(),
            QStringLiteral("one two three"));
    } else {
        QTRY_COMPARE(messages, QStringList { told });
        QCOMPARE(labelText("lblTotal"), count);
    }
    QCOMPARE(box()->text(), QString());
    clipboard->clear();
}

void tst_frmmarquo::windowLivesWhileItLoads()
{
    // The load is held before it reads a byte, and never ends on its own: whatever happens
    // meanwhile happens while it is under way.
    Gate gate;
    m_work.around = gate.holding();
    const QString path = m_files->write(QStringLiteral("story.txt"), "Once upon a time");
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLoad");
    QTRY_VERIFY(gate.holds());
    m_work.around = nullptr;
    QVERIFY(loading());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // Busy over the whole window, the box too, and the window answers: it repaints, and a zoom
    // step shows at once.
    QCOMPARE(m_window->cursor().shape(), Qt::BusyCursor);
    QCOMPARE(box()->cursor().shape(), Qt::BusyCursor);
    QVERIFY(staysResponsive());
    const QRect before = box()->geometry();
    ctrl(Qt::Key_Plus);
    QCOMPARE(m_window->zoom().percent(), 125);
    QVERIFY(box()->geometry().width() > before.width());
    QVERIFY(!box()->grab().isNull());
    // Start waits for the text rather than crawl through one still being read.
    click("cmdStart");
    QCOMPARE(m_window->controller().state(), CrawlController::State::Waiting);
    QVERIFY(!timer()->isActive());

    // Esc ends the load, as a cancelled dialog would have: nothing held, nothing started.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!loading());
    QCOMPARE(m_window->controller().state(), CrawlController::State::Idle);
    QCOMPARE(labelText("lblTotal"), QStringLiteral("0"));
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(box()->cursor().shape(), Qt::IBeamCursor);

    // The load let go ends without a trace, before the next begins.
    gate.open();
    const QString next = m_files->write(QStringLiteral("next.txt"), "two words");
    m_window->openFile(next);
    QTRY_VERIFY(!loading());
    QCOMPARE(m_window->controller().fileText().string(), QStringLiteral("two words"));
    QCOMPARE(labelText("lblTotal"), QStringLiteral("2"));
    QVERIFY(!timer()->isActive());
}

void tst_frmmarquo::closingEndsALoad()
{
    // A window closed while its file loads ends with it: the load is told to stop, and nothing
    // of it outlives the window.
    const QString path = m_files->write(
        QStringLiteral("long.txt"), QByteArray("Once upon a time ").repeated(100000));
    Gate gate;
    m_work.around = gate.holding();
    m_window->openFile(path);
    QTRY_VERIFY(gate.holds());
    m_work.around = nullptr;
    const int walks = m_work.walks, ended = m_work.ended;
    QVERIFY(m_window->close());
    m_window.reset();
    gate.open();
    // The work, let go once the window is gone, stops at its first look: not a block decoded.
    QTRY_COMPARE(m_work.ended.load(), ended + 1);
    QCOMPARE(m_work.walks.load(), walks);
    QVERIFY(staysResponsive());
}

void tst_frmmarquo::hostileFiles_data()
{
    hostile::addWindowRows();
}

void tst_frmmarquo::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QStringList, told);

    QCOMPARE(
        hostile::loadThroughDialog(
            child("cmdLoad"), m_work, [this] { return loading(); }, *m_files, kind, name, bytes),
        told);
    const CrawlController &c = m_window->controller();
    QCOMPARE(c.fileText().string(), text);
    QCOMPARE(labelText("lblTotal"), QString::number(c.wordCount()));
    QVERIFY(staysResponsive());

    // Whatever was loaded crawls, and the window paints it.
    click("cmdStart");
    tick();
    QCOMPARE(c.tickCount(), 1);
    QVERIFY(!m_window->grab().isNull());
    QVERIFY(staysResponsive());
}

void tst_frmmarquo::crawlBoxShowsTheBeginningOnly()
{
    m_window->showText(QStringLiteral("first\tline\r\nsecond"));
    QCOMPARE(box()->text(), QStringLiteral("first line second"));
    QCOMPARE(box()->cursorPosition(), 0);

    // However long the slice, the box gets only what it can show, from its beginning.
    const QString huge(100'000, QLatin1Char('w'));
    m_window->showText(huge);
    QCOMPARE(box()->text().size(), m_window->crawlBoxCapacity());
    QVERIFY(m_window->crawlBoxCapacity() < 32'767);
    QCOMPARE(box()->cursorPosition(), 0);
    QVERIFY(m_window->crawlBoxCapacity() * QFontMetrics(box()->font()).averageCharWidth()
        > 4 * box()->width());
}

void tst_frmmarquo::crawlBoxIsNeverShortOfText_data()
{
    QTest::addColumn<QString>("unit");

    QTest::newRow("narrow letters") << "il";
    QTest::newRow("apostrophes") << "'";
    QTest::newRow("full stops and blanks") << ". ";
    QTest::newRow("letters with a combining accent") << "e\u0301i\u0301";
    QTest::newRow("wide letters") << "WM";
}

void tst_frmmarquo::crawlBoxIsNeverShortOfText()
{
    // The box gets only part of a long slice, but always more than it can show: what it is
    // given runs on past its right edge.
    QFETCH(QString, unit);
    m_window->showText(unit.repeated(5000));
    QVERIFY(box()->text().size() <= m_window->crawlBoxCapacity());
    QVERIFY(box()->text().size() < 1000);
    QVERIFY2(QFontMetrics(box()->font()).horizontalAdvance(box()->text()) > box()->width(),
        qPrintable(QStringLiteral("%1 units given").arg(box()->text().size())));
}

void tst_frmmarquo::nothingMovesOnResize()
{
    const QRect before = child("txttext")->geometry();
    const QRect button = child("cmdpause")->geometry();
    m_window->showNormal();
    m_window->resize(400, 300);
    QCOMPARE(child("txttext")->geometry(), before);
    m_window->showMaximized();
    QCOMPARE(child("cmdpause")->geometry(), button);
}

void tst_frmmarquo::wordCountShowsEveryDigit_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("percent");
    // Up to ten digits: the words of the largest file a count can tell.
    for (const int percent : ZoomController::STEPS) {
        for (const char *count : { "7", "12345", "123456789", "2147483647" })
            QTest::addRow("%d digits at %d %%", int(qstrlen(count)), percent)
                << QString::fromLatin1(count) << percent;
    }
}

void tst_frmmarquo::wordCountShowsEveryDigit()
{
    QFETCH(QString, count);
    QFETCH(int, percent);

    // Restored, the window takes the zoomed design's size, and holds all of it at every step.
    m_window->showNormal();
    QTRY_VERIFY(!m_window->isMaximized());
    zoomTo(percent);
    auto *total = static_cast<QLabel *>(child("lblTotal"));
    const QRect place = ZoomDesign::scaled(twipsRect(2280, 120, 855, 375), percent / 100.0);
    QCOMPARE(total->geometry(), place);

    m_window->showWordCount(count);
    // The count as the label paints it, given all the room it could want.
    QLabel unclipped(count);
    unclipped.setFont(total->font());
    unclipped.setPalette(total->palette());
    unclipped.setAutoFillBackground(true);
    unclipped.setAlignment(total->alignment());
    unclipped.setTextFormat(Qt::PlainText);
    const int advance = QFontMetrics(total->font()).horizontalAdvance(count);
    unclipped.resize(advance + qRound(20 * percent / 100.0), total->height());
    const QImage whole = unclipped.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // Every digit on a grab of the window, as the unclipped label paints it.
    const QImage shot = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect painted(total->mapTo(m_window.get(), QPoint(0, 0)), whole.size());
    QVERIFY(shot.rect().contains(painted));
    if (shot.copy(painted) != whole) {
        shot.copy(painted).save(QDir::current().filePath(QStringLiteral("lblTotal-seen.png")));
        whole.save(QDir::current().filePath(QStringLiteral("lblTotal-whole.png")));
        QFAIL(qPrintable(
            QStringLiteral("%1 is not wholly shown in %2 pixels").arg(count).arg(total->width())));
    }
    // Widened to the right alone, and only as far as the digits need.
    QCOMPARE(total->pos(), place.topLeft());
    QCOMPARE(total->height(), place.height());
    if (advance <= place.width())
        QCOMPARE(total->width(), place.width());
    else
        QVERIFY2(total->width() <= advance + 2, qPrintable(QString::number(total->width())));
    // Back in its place with a count that fits, and kept there by the next zoom.
    m_window->showWordCount(QStringLiteral("0"));
    QCOMPARE(total->geometry(), place);
    m_window->showWordCount(count);
    ctrl(Qt::Key_0);
    QCOMPARE(total->geometry().topLeft(), twipsRect(2280, 120, 855, 375).topLeft());
    QCOMPARE(total->width(),
        qMax(twipsRect(2280, 120, 855, 375).width(),
            QFontMetrics(total->font()).horizontalAdvance(count)));
}

void tst_frmmarquo::zoomGrowsTheWholeDesign_data()
{
    QTest::addColumn<int>("percent");
    for (const int percent : { 100, 150, 200, 300 })
        QTest::addRow("%d %%", percent) << percent;
}

void tst_frmmarquo::zoomGrowsTheWholeDesign()
{
    QFETCH(int, percent);
    const qreal f = percent / 100.0;
    const frmmarquo design; // at 100 %, as the tests above check it
    m_window->showText(QStringLiteral("measured at 100 %"));
    zoomTo(percent);
    // The ten controls, and the notice line with something told there.
    m_window->controller().onWhereAmI();

    verifyZoomedDesign(design, *m_window, percent, 11, [f](const QWidget *d, QWidget *w) {
        // Its colours as at 100 %, well inside it.
        QCOMPARE(paintedAt(w, QPoint(w->width() - qRound(4 * f), w->height() - qRound(4 * f))),
            paintedAt(const_cast<QWidget *>(d), QPoint(d->width() - 4, d->height() - 4)));
    });
    if (QTest::currentTestFailed())
        return;
    // The crawl box is given what fills it at its new size, and no more.
    QCOMPARE(m_window->crawlBoxCapacity(), oneLineCapacity(box()->font(), box()->width()));
    for (const QString &unit : { QStringLiteral("il"), QStringLiteral("WM") }) {
        m_window->showText(unit.repeated(5000));
        QCOMPARE(box()->text().size(), m_window->crawlBoxCapacity());
        QVERIFY(QFontMetrics(box()->font()).horizontalAdvance(box()->text()) > box()->width());
    }
}

void tst_frmmarquo::zoomKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("percent"); // from 150 %

    const int ctrl = Qt::ControlModifier, keypad = Qt::ControlModifier | Qt::KeypadModifier;
    QTest::newRow("Ctrl+Plus") << "txttext" << int(Qt::Key_Plus) << ctrl << 175;
    QTest::newRow("Ctrl+=") << "txttext" << int(Qt::Key_Equal) << ctrl << 175;
    QTest::newRow("Ctrl+Minus") << "txttext" << int(Qt::Key_Minus) << ctrl << 125;
    QTest::newRow("Ctrl+0") << "txttext" << int(Qt::Key_0) << ctrl << 100;
    QTest::newRow("Ctrl+keypad Plus") << "txttext" << int(Qt::Key_Plus) << keypad << 175;
    QTest::newRow("Ctrl+keypad Minus") << "txttext" << int(Qt::Key_Minus) << keypad << 125;
    QTest::newRow("Ctrl+Plus on a button") << "cmdStart" << int(Qt::Key_Plus) << ctrl << 175;
    QTest::newRow("Ctrl+0 on a button") << "cmdpause" << int(Qt::Key_0) << ctrl << 100;
    // The box's own keys stay the box's.
    QTest::newRow("Plus types") << "txttext" << int(Qt::Key_Plus) << 0 << 150;
    QTest::newRow("0 types") << "txttext" << int(Qt::Key_0) << 0 << 150;
    QTest::newRow("Ctrl+8") << "txttext" << int(Qt::Key_8) << ctrl << 150;
}

void tst_frmmarquo::zoomKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, percent);

    zoomTo(150);
    QWidget *target = child(focus.toLatin1().constData());
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    const char typed = key == Qt::Key_Plus ? '+' : key == Qt::Key_0 ? '0' : 0;
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers), typed);
    QCOMPARE(m_window->zoom().percent(), percent);
    if (modifiers == 0)
        QCOMPARE(box()->text(), QString(QLatin1Char(typed)));
    else
        QCOMPARE(box()->text(), QString());
}

void tst_frmmarquo::zoomWheel_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<int>("angleDelta");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("percent"); // from 150 %

    QTest::newRow("away, over the crawl box") << "txttext" << 120 << true << 175;
    QTest::newRow("back, over the crawl box") << "txttext" << -120 << true << 125;
    QTest::newRow("away, over a button") << "cmdLoad" << 120 << true << 175;
    QTest::newRow("away, over a label") << "lblwords" << 120 << true << 175;
    QTest::newRow("away, over the window") << "canvas" << 240 << true << 200;
    QTest::newRow("without Ctrl") << "txttext" << 120 << false << 150;
}

void tst_frmmarquo::zoomWheel()
{
    QFETCH(QString, over);
    QFETCH(int, angleDelta);
    QFETCH(bool, ctrl);
    QFETCH(int, percent);

    zoomTo(150);
    turnWheel(child(over.toLatin1().constData()), angleDelta,
        ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(m_window->zoom().percent(), percent);
}

void tst_frmmarquo::loadStory()
{
    const QString path
        = m_files->write(QStringLiteral("story.txt"), QByteArray("Once upon a time ").repeated(40));
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLoad");
    QTRY_COMPARE(labelText("lblTotal"), QStringLiteral("160"));
    // The window's keys work once it is the active window again, as a window manager makes it
    // when the dialog closes.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_frmmarquo::crawlGoesOnAcrossZoom()
{
    loadStory();
    click("cmdStart");
    for (int i = 0; i < 5; ++i)
        tick();
    const CrawlController &c = m_window->controller();
    QCOMPARE(c.tickCount(), 5);
    const QString shown = c.shownText().toString();
    const int timerId = timer()->timerId();

    // Up, Fit, down and back: the crawl is where it was, its timer running on untouched.
    zoomTo(300);
    ctrl(Qt::Key_9);
    ctrl(Qt::Key_Minus);
    turnWheel(box(), 120, Qt::ControlModifier);
    QCOMPARE(c.tickCount(), 5);
    QCOMPARE(c.shownText().toString(), shown);
    QCOMPARE(c.state(), CrawlController::State::Crawling);
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->timerId(), timerId);
    QCOMPARE(timer()->interval(), 200);

    // The next tick goes on from there, at the box's new size.
    zoomTo(200);
    tick();
    QCOMPARE(c.tickCount(), 6);
    QVERIFY(c.shownText().startsWith(QStringLiteral("upon a time")));
    QCOMPARE(box()->text(), c.shownText().toString());

    // Paused, it stays paused.
    click("cmdpause");
    zoomTo(150);
    QVERIFY(!timer()->isActive());
    QCOMPARE(c.state(), CrawlController::State::Paused);
    QCOMPARE(c.tickCount(), 6);
}

void tst_frmmarquo::zoomNeverStartsTheCrawl()
{
    loadStory();
    zoomTo(400);
    ctrl(Qt::Key_0);
    QVERIFY(!timer()->isActive());
    QCOMPARE(m_window->controller().state(), CrawlController::State::Idle);
    QCOMPARE(box()->text(), QString());
    QCOMPARE(labelText("lblET"), QString());
}

void tst_frmmarquo::zoomIsRemembered()
{
    // Opening and closing a window stores nothing.
    QVERIFY(!QFile::exists(settingsFile()));
    ctrl(Qt::Key_Plus);
    ctrl(Qt::Key_Plus);
    QFile stored(settingsFile());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\nzoom=150\n"));
    stored.close();

    // The next window, as in the next run, opens at 150 %, before it is shown.
    m_window = std::make_unique<frmmarquo>();
    QCOMPARE(m_window->zoom().percent(), 150);
    QCOMPARE(box()->geometry(), QRect(204, 192, 1214, 68));
    QCOMPARE(box()->font().pointSizeF(), 36.0);
    m_window->showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    ctrl(Qt::Key_0);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\nzoom=100\n"));
}

void tst_frmmarquo::brokenSettingMeans100()
{
    // What a setting means is the zoom controller's to say, and its tests try every kind; this
    // is the way from the file to the window.
    const QByteArray contents("[General]\nzoom=huge\n");
    QVERIFY(QDir().mkpath(m_config.filePath(QStringLiteral("readingaids"))));
    QFile broken(settingsFile());
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(contents);
    broken.close();

    m_window = std::make_unique<frmmarquo>();
    QCOMPARE(m_window->zoom().percent(), 100);
    QCOMPARE(box()->geometry(), twipsRect(2040, 1920, 12135, 675));
    QCOMPARE(box()->font().pointSizeF(), 24.0);
    m_window.reset();
    // Left as it was: only a change of zoom writes.
    QVERIFY(broken.open(QIODevice::ReadOnly));
    QCOMPARE(broken.readAll(), contents);
}

void tst_frmmarquo::restoredWindowKeepsTheZoomedClientArea()
{
    // Zoomed while maximized: the window stays maximized, and restored it has the zoomed
    // client area.
    const QSize maximized = m_window->size();
    zoomTo(150);
    QCOMPARE(m_window->size(), maximized);
    m_window->showNormal();
    QTRY_COMPARE(m_window->size(), QSize(468, 314));
    // Zoomed while restored: at once.
    ctrl(Qt::Key_Plus);
    QCOMPARE(m_window->size(), QSize(546, 366));
    ctrl(Qt::Key_0);
    QCOMPARE(m_window->size(), QSize(312, 209));
}

void tst_frmmarquo::nothingMovesOnResizeWhenZoomed()
{
    zoomTo(200);
    const QRect before = box()->geometry();
    const QRect button = child("cmdpause")->geometry();
    m_window->showNormal();
    m_window->resize(400, 300);
    QCOMPARE(box()->geometry(), before);
    m_window->showMaximized();
    QCOMPARE(child("cmdpause")->geometry(), button);
    QCOMPARE(box()->font().pointSizeF(), 48.0);
}

void tst_frmmarquo::keysPressTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("tooltip");

    // Each tooltip names the colours' key after the button's own.
    const auto tip = [](const char *own) -> QString {
        return QString::fromLatin1(own) + "\nF9: light on dark colours, or back";
    };
    QTest::newRow("Ctrl+O: Load") << "cmdLoad" << QKeySequence(Qt::CTRL | Qt::Key_O)
                                  << tip("Load (Ctrl+O)");
    QTest::newRow("F5: Start") << "cmdStart" << QKeySequence(Qt::Key_F5) << tip("Start (F5)");
    QTest::newRow("F6: Pause") << "cmdpause" << QKeySequence(Qt::Key_F6) << tip("Pause (F6)");
    QTest::newRow("F7: Slower") << "cmdSlow" << QKeySequence(Qt::Key_F7) << tip("Slower (F7)");
    QTest::newRow("F8: Faster") << "cmdFaster" << QKeySequence(Qt::Key_F8) << tip("Faster (F8)");
}

void tst_frmmarquo::keysPressTheirButtons()
{
    QFETCH(QString, button);
    QFETCH(QKeySequence, key);
    QFETCH(QString, tooltip);

    // From the crawl box, which has the focus and keeps it; the key types nothing there.
    box()->setText(QStringLiteral("typed"));
    verifyKeyClicks(m_window->findChild<QPushButton *>(button), key, tooltip, box(),
        button == QLatin1String("cmdLoad"));
    if (QTest::currentTestFailed())
        return;
    if (button != QLatin1String("cmdLoad")) {
        QCOMPARE(box()->text(), QStringLiteral("typed"));
        QCOMPARE(QApplication::focusWidget(), box());
    }
}

void tst_frmmarquo::ctrlQCloses()
{
    QTest::keyClick(box(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!m_window->isVisible());
}

void tst_frmmarquo::enterPressesTheFocusedButton_data()
{
    addPressKeyRows();
}

void tst_frmmarquo::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // The first button in the tab order after the box.
    QTest::keyClick(box(), Qt::Key_Tab);
    auto *start = m_window->findChild<QPushButton *>(QStringLiteral("cmdStart"));
    verifyKeyPresses(start, Qt::Key(key), modifiers);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_window->controller().state(), CrawlController::State::Crawling);
    QVERIFY(!start->isDefault());
}

void tst_frmmarquo::drops_data()
{
    QTest::addColumn<QString>("on"); // "box", or "window" for what a button or label hands on
    QTest::addColumn<QStringList>("files"); // dropped as a file manager drags them; FILE is ours
    QTest::addColumn<QString>("text"); // dropped as plain text, when there are no files
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("told");

    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("a file on the crawl box: loaded, not typed")
        << "box" << QStringList { "FILE" } << "" << copyOrMove << int(Qt::CopyAction) << ""
        << "";
    QTest::newRow("a file on a button: loaded")
        << "window" << QStringList { "FILE" } << "" << copyOrMove << int(Qt::CopyAction) << ""
        << "";
    QTest::newRow("several, a web address first: the first file")
        << "box" << QStringList { "https://example.org/", "FILE", "/etc/hostname" } << ""
        << copyOrMove << int(Qt::CopyAction) << ""
        << "";
    QTest::newRow("a web address alone: told, not typed")
        << "box" << QStringList { "https://example.org/" } << "" << copyOrMove
        << int(Qt::CopyAction) << ""
        << "Cannot open \u201chttps://example.org/\u201d: only a file on this computer can be "
           "opened.";
    QTest::newRow("a file that may only be moved: refused, as a move would delete it")
        << "box" << QStringList { "FILE" } << "" << int(Qt::MoveAction) << int(Qt::IgnoreAction)
        << ""
        << "";
    QTest::newRow("plain text on the box: typed as usual")
        << "box" << QStringList {} << "some words" << copyOrMove << int(Qt::CopyAction)
        << "some words"
        << "";
    QTest::newRow("plain text elsewhere: loaded as a text to read")
        << "window" << QStringList {} << "one two three" << copyOrMove << int(Qt::CopyAction) << ""
        << "";
    QTest::newRow("plain text elsewhere that may only be moved: refused")
        << "window" << QStringList {} << "one two three" << int(Qt::MoveAction)
        << int(Qt::IgnoreAction) << ""
        << "";
}

void tst_frmmarquo::drops()
{
    QFETCH(QString, on);
    QFETCH(QStringList, files);
    QFETCH(QString, text);
    QFETCH(int, offered);
    QFETCH(int, taken);
    QFETCH(QString, boxText);
    QFETCH(QString, told);

    const QString file = m_files->write(QStringLiteral("dropped.txt"), "one two three");
    QMimeData data;
    if (files.isEmpty())
        data.setText(text);
    else
        addFiles(data, files.replaceInStrings(QStringLiteral("FILE"), file));
    QStringList messages;
    if (!told.isEmpty())
        whenModalOpens<QMessageBox>([&messages](QMessageBox *box) {
            messages.append(box->text());
            box->accept();
        });
    QWidget *target = on == QLatin1String("box") ? static_cast<QWidget *>(box()) : m_window.get();
    QCOMPARE(int(dropOn(target, data, Qt::DropActions(offered))), taken);

    // A file, or text dropped outside the box.
    const bool opens
        = taken != Qt::IgnoreAction && (!files.isEmpty() || on == QLatin1String("window"));
    if (opens && told.isEmpty())
        QTRY_COMPARE(labelText("lblTotal"), QStringLiteral("3"));
    if (!told.isEmpty())
        QTRY_COMPARE(messages, QStringList { told });
    QVERIFY(staysResponsive());
    QCOMPARE(m_window->controller().fileText().string(),
        opens && told.isEmpty() ? QStringLiteral("one two three") : QString());
    QCOMPARE(box()->text(), boxText);
    QCOMPARE(messages.size(), told.isEmpty() ? 0 : 1);
}

void tst_frmmarquo::fileGivenAtStartUp_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file: loaded, waiting for Start") << true;
    QTest::newRow("a missing file: told over the window") << false;
}

void tst_frmmarquo::fileGivenAtStartUp()
{
    QFETCH(bool, exists);

    // As main() does it.
    const QString path = exists ? m_files->write(QStringLiteral("given.txt"), "four words in it")
                                : m_files->path(QStringLiteral("given.txt"));
    QString told;
    QWidget *parent = nullptr;
    if (!exists)
        whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            told = box->text();
            parent = box->parentWidget();
            box->accept();
        });
    frmmarquo window(nullptr, &m_work);
    const ProgramInfo marquo { QStringLiteral("Marquo"), QString(), QString() };
    showProgramWindow(window, CommandLine({ QStringLiteral("Marquo"), path }, marquo));
    QCOMPARE(window.controller().fileText().length(), 0);
    if (exists) {
        QTRY_COMPARE(
            window.findChild<QLabel *>(QStringLiteral("lblTotal"))->text(), QStringLiteral("4"));
        QCOMPARE(window.controller().state(), CrawlController::State::Idle);
        QVERIFY(!window.findChild<QTimer *>(QStringLiteral("tmrtimer"))->isActive());
    } else {
        QTRY_COMPARE(
            told, QStringLiteral("Cannot open \u201cgiven.txt\u201d: No such file or directory."));
        QCOMPARE(parent, &window);
    }
}

void tst_frmmarquo::everyControlOnTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    for (const QSize screen : { kLaptop, kFullHd, kQuadHd })
        for (const int percent : ZoomController::STEPS)
            QTest::addRow("%d %% on %d x %d", percent, screen.width(), screen.height())
                << screen << percent;
}

void tst_frmmarquo::everyControlOnTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, percent);
    const qreal f = percent / 100.0;

    // As the next run opens at the step: laid out before the window is shown, and again for
    // the room it has once it is up.
    m_window.reset();
    store(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n');
    frmmarquo window;
    lookchecks::showMaximizedOn(window, screen);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window.zoom().percent(), percent);

    // Every control inside the window, on the screen, its letters at the step's size; no button
    // or box over another control. The crawl box whole, however large the step.
    QWidget *canvas = window.centralWidget();
    const QRect onScreen = window.screen()->availableGeometry();
    const QList<QWidget *> controls = canvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 11);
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
        const bool large = w->objectName() == QLatin1String("txttext")
            || w == window.findChild<QWidget *>(QStringLiteral("lblNotice"));
        QCOMPARE(w->font().pointSizeF(), (large ? 24 : 9.75) * f);
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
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
    // The box is given what fills it at its size.
    QCOMPARE(window.crawlBoxCapacity(),
        oneLineCapacity(window.findChild<QLineEdit *>(QStringLiteral("txttext"))->font(),
            window.findChild<QLineEdit *>(QStringLiteral("txttext"))->width()));
    // Back at 100 %, every control exactly where and as the design has it.
    QTest::keyClick(window.focusWidget(), Qt::Key_0, Qt::ControlModifier);
    const frmmarquo design;
    for (const QWidget *d :
        design.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QWidget *w = window.findChild<QWidget *>(d->objectName());
        QVERIFY2(w && w->geometry() == d->geometry() && w->font() == d->font(),
            qPrintable(d->objectName()));
    }
}

void tst_frmmarquo::focusRingOnEveryControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("dark");

    for (const char *name :
        { "txttext", "cmdStart", "cmdLoad", "cmdSlow", "cmdFaster", "cmdpause" })
        for (const int percent : { 100, 200 })
            for (const bool dark : { false, true })
                QTest::addRow("%s at %d %%%s", name, percent, dark ? ", light on dark" : "")
                    << QString::fromLatin1(name) << percent << dark;
}

void tst_frmmarquo::focusRingOnEveryControl()
{
    QFETCH(QString, name);
    QFETCH(int, percent);
    QFETCH(bool, dark);

    zoomTo(percent);
    if (dark)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QWidget *control = child(name.toLatin1().constData());
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    // The face well inside the control, away from its caption.
    const QColor face = paintedAt(control, QPoint(control->width() - 5, control->height() - 5));
    lookchecks::verifyFocusRing(control, qRound(3 * percent / 100.0), face);
}

void tst_frmmarquo::coloursKey()
{
    const frmmarquo normal; // as it opens, in its own colours
    QVERIFY(!QFile::exists(settingsFile()));
    QTest::keyClick(box(), Qt::Key_F9);
    QCOMPARE(m_window->colours().scheme(), ColourScheme::LightOnDark);
    QCOMPARE(m_window->lastAnnouncement(), QStringLiteral("Light on dark colours"));
    QFile stored(settingsFile());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\ncolours=light-on-dark\n"));
    stored.close();
    // The box types nothing for the key.
    QCOMPARE(box()->text(), QString());
    // Dark grounds in the hues of the window's own colours.
    QCOMPARE(paintedAt(m_window.get(), QPoint(m_window->width() - 10, 400)),
        darkFill(kWindowColour, QPalette::WindowText));
    QCOMPARE(
        paintedAt(child("cmdFaster"), QPoint(10, 10)), darkFill(kLightRed, QPalette::ButtonText));
    QCOMPARE(
        paintedAt(child("cmdSlow"), QPoint(10, 10)), darkFill(kLightYellow, QPalette::ButtonText));
    QCOMPARE(paintedAt(box(), QPoint(box()->width() - 6, box()->height() - 6)),
        darkFill(kLightYellow, QPalette::Text));

    // And back: exactly the colours the window opened with, everywhere.
    QTest::keyClick(box(), Qt::Key_F9);
    QCOMPARE(m_window->lastAnnouncement(), QStringLiteral("Normal colours"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\ncolours=normal\n"));
    stored.close();
    QCOMPARE(m_window->palette(), normal.palette());
    for (const QWidget *w : normal.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        const QWidget *back = m_window->findChild<QWidget *>(w->objectName());
        QVERIFY2(back && back->palette() == w->palette(), qPrintable(w->objectName()));
    }

    // The next run opens in the colours chosen last, before it is shown.
    QTest::keyClick(box(), Qt::Key_F9);
    const frmmarquo next;
    QCOMPARE(next.colours().scheme(), ColourScheme::LightOnDark);
    QCOMPARE(next.palette().color(QPalette::Window), darkFill(kWindowColour, QPalette::WindowText));
}

void tst_frmmarquo::lightOnDarkReadsAt7_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("100 %") << 100;
    QTest::newRow("200 %") << 200;
}

void tst_frmmarquo::lightOnDarkReadsAt7()
{
    QFETCH(int, percent);
    const int margin = qRound(6 * percent / 100.0);
    zoomTo(percent);
    QTest::keyClick(box(), Qt::Key_F9);
    m_window->showText(QStringLiteral("Once upon a time"));
    m_window->showElapsed(QStringLiteral("1.2"));

    // The labels have no frame; the buttons' and the box's are left out.
    for (const char *name : { "lblwords", "lblTotal", "lblelapsed", "lblET" })
        lookchecks::verifyTextReads(child(name), 0, QLatin1String(name), 4);
    for (const char *name :
        { "cmdLoad", "cmdStart", "cmdFaster", "cmdSlow", "cmdpause", "txttext" })
        lookchecks::verifyTextReads(child(name), margin, QLatin1String(name));
}

void tst_frmmarquo::messageAndTooltipAtTheZoom_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("dark");
    for (const int percent : { 100, 200, 300 })
        QTest::addRow("%d %%", percent) << percent << false;
    QTest::newRow("200 %, light on dark") << 200 << true;
}

void tst_frmmarquo::messageAndTooltipAtTheZoom()
{
    QFETCH(int, percent);
    QFETCH(bool, dark);
    const qreal f = percent / 100.0;
    zoomTo(percent);
    if (dark)
        QTest::keyClick(box(), Qt::Key_F9);

    // The message a load that fails gives: the desktop's letters at the zoom, its lines and its
    // icon as much taller, its words as ever, all of it on the screen.
    struct Seen
    {
        QString text;
        qreal points = 0, desktopPoints = 0;
        int lineHeight = 0, desktopLineHeight = 0;
        QSize icon;
        bool onScreen = false;
        QString accessibleText;
        bool readable = false;
    } seen;
    whenModalOpens<QMessageBox>([&seen, dark](QMessageBox *message) {
        auto *label = message->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        seen.text = message->text();
        seen.points = label ? label->font().pointSizeF() : 0;
        seen.desktopPoints = QApplication::font(message).pointSizeF();
        seen.lineHeight = label ? QFontMetrics(label->font()).height() : 0;
        seen.desktopLineHeight = QFontMetrics(QApplication::font(message)).height();
        seen.icon = message->iconPixmap().deviceIndependentSize().toSize();
        seen.onScreen = message->screen()->availableGeometry().contains(message->frameGeometry());
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label))
            seen.accessibleText = a->text(QAccessible::Name);
        if (dark && label) {
            lookchecks::verifyTextReads(label, 0, QStringLiteral("message"));
            seen.readable = !QTest::currentTestFailed();
        }
        message->accept();
    });
    m_window->openFile(m_files->path(QStringLiteral("missing.txt")));
    QTRY_VERIFY(!seen.text.isEmpty());
    QCOMPARE(seen.text, QStringLiteral("Cannot open “missing.txt”: No such file or directory."));
    QCOMPARE(seen.accessibleText, seen.text);
    QCOMPARE(seen.points, seen.desktopPoints * f);
    QVERIFY2(qAbs(seen.lineHeight - seen.desktopLineHeight * f) <= 2 * f,
        qPrintable(QStringLiteral("%1 high, %2 at 100 %")
                       .arg(seen.lineHeight)
                       .arg(seen.desktopLineHeight)));
    // Where the desktop has no picture as large as its style asks, Qt draws the largest it has.
    const int icon = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    if (percent == 100)
        QCOMPARE(seen.icon,
            QMessageBox(QMessageBox::Warning, QString(), QString())
                .iconPixmap()
                .deviceIndependentSize()
                .toSize());
    else
        QCOMPARE(seen.icon, QSize(icon, icon) * f);
    QVERIFY(seen.onScreen);
    QCOMPARE(seen.readable, dark);

    // A button's tooltip: the desktop's tooltip letters at the zoom.
    QWidget *start = child("cmdStart");
    QHelpEvent help(
        QEvent::ToolTip, start->rect().center(), start->mapToGlobal(start->rect().center()));
    QApplication::sendEvent(start, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    QVERIFY(tip);
    QCOMPARE(QToolTip::text(), start->toolTip());
    QCOMPARE(tip->font().pointSizeF(), QApplication::font().pointSizeF() * f);
    if (dark)
        lookchecks::verifyTextReads(tip, 2, QStringLiteral("tooltip"));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_frmmarquo::whereAmICoversNothing_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    for (const QSize screen : { kLaptop, kFullHd, kQuadHd })
        for (const int percent : { 200, 300, 400 })
            QTest::addRow("%d %% on %d x %d", percent, screen.width(), screen.height())
                << screen << percent;
}

void tst_frmmarquo::whereAmICoversNothing()
{
    QFETCH(QSize, screen);
    QFETCH(int, percent);

    m_window.reset();
    store(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n');
    frmmarquo window(nullptr, &m_work);
    lookchecks::showMaximizedOn(window, screen);
    if (QTest::currentTestFailed())
        return;
    QWidget *canvas = window.centralWidget();
    auto *crawl = window.findChild<QLineEdit *>(QStringLiteral("txttext"));
    QTRY_VERIFY(canvas->rect().contains(crawl->geometry()));
    window.openFile(m_files->write(
        QStringLiteral("large.txt"), QByteArray("Large print, please. ").repeated(40)));
    QTRY_VERIFY(!window.controller().isLoading());
    CrawlController &c = window.controller();
    QTimer *ticks = window.findChild<QTimer *>(QStringLiteral("tmrtimer"));
    c.onStart();
    for (int i = 0; i < 5; ++i)
        QMetaObject::invokeMethod(ticks, "timeout");
    c.onPause();
    // The focus on a button, whose ring stays as it is; the crawl box's cursor blinks.
    QWidget *start = window.findChild<QWidget *>(QStringLiteral("cmdStart"));
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());

    const QList<QWidget *> controls = canvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QRect> places;
    for (const QWidget *w : controls)
        places.append(w->geometry());
    const QImage before = canvas->grab().toImage();

    QTest::keyClick(start, Qt::Key_I, Qt::ControlModifier);
    NoticeLine *line = window.findChild<NoticeLine *>(QStringLiteral("lblNotice"));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), c.positionWords());
    const QRect told = line->geometry();
    QVERIFY(canvas->rect().contains(told));
    // Every control where it was, none under the sentence, and everything outside it painted
    // as before: the crawl, the counts and their labels, the buttons.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QCOMPARE(controls[i]->geometry(), places[i]);
        if (controls[i] != line)
            QVERIFY2(!told.intersects(places[i]), qPrintable(controls[i]->objectName()));
    }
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
    const QRect needed = QFontMetrics(line->shownFont())
                             .boundingRect(line->contentsRect(),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, line->text());
    QVERIFY2(line->contentsRect().contains(needed), qPrintable(line->text()));

    // While it shows, it follows the crawl's steps.
    const QString first = line->text();
    c.onPause();
    QMetaObject::invokeMethod(ticks, "timeout");
    QVERIFY(line->isVisible());
    QVERIFY(line->text() != first);
    QCOMPARE(line->text(), c.positionWords());
    c.onPause();
}

void tst_frmmarquo::focusMovesNoText_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
}

void tst_frmmarquo::focusMovesNoText()
{
    QFETCH(int, key);

    // Paused in the middle of a text: the box into which the focus comes neither selects its
    // text nor scrolls it.
    m_window->openFile(m_files->write(
        QStringLiteral("large.txt"), QByteArray("Large print, please. ").repeated(40)));
    QTRY_VERIFY(!loading());
    click("cmdStart");
    for (int i = 0; i < 8; ++i)
        tick();
    click("cmdpause");
    const QString shown = box()->text();
    const QRect cursor = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QWidget *from = child(key == Qt::Key_Tab ? "cmdpause" : "cmdStart");
    from->setFocus();
    QTRY_VERIFY(from->hasFocus());
    QTest::keyClick(from, Qt::Key(key));
    QTRY_VERIFY(box()->hasFocus());
    QCOMPARE(box()->selectedText(), QString());
    QCOMPARE(box()->cursorPosition(), 0);
    QCOMPARE(box()->inputMethodQuery(Qt::ImCursorRectangle).toRect(), cursor);
    QCOMPARE(box()->text(), shown);
}

void tst_frmmarquo::whereAmIIsShownAndTold()
{
    const QByteArray text = QByteArray("Once upon a time ").repeated(40);
    m_window->openFile(m_files->write(QStringLiteral("story.txt"), text));
    QTRY_VERIFY(!loading());
    click("cmdStart");
    for (int i = 0; i < 3; ++i)
        tick();
    box()->setFocus();
    const QString slice = box()->text();
    NoticeLine *line = notice();
    auto *shown = m_window->findChild<QTimer *>(QStringLiteral("tmrNotice"));
    QVERIFY(line && shown);
    QVERIFY(!line->isVisible());

    // Ctrl+I, from the crawl box, which keeps the keyboard and its text.
    QTest::keyClick(box(), Qt::Key_I, Qt::ControlModifier);
    const QString told
        = QStringLiteral("Character 3 of 680, 0.2 seconds a character, about 2 minutes left");
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), told);
    QCOMPARE(m_window->lastAnnouncement(), told);
    // With whatever else was told in the same turn, in one piece, and told once.
    QTRY_VERIFY(widgetchecks::lastNewsTold(m_window.get()).endsWith(told));
    QCOMPARE(widgetchecks::lastNewsTold(m_window.get()).count(told), 1);
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(box()->text(), slice);
    QVERIFY2(timer()->isActive(), "telling stops nothing");
    QCOMPARE(line->focusPolicy(), Qt::NoFocus);
    // Large, in the crawl box's letters, below the box, on the window's colour.
    QCOMPARE(line->font().pointSizeF(), 24.0);
    QVERIFY(line->font().bold());
    QCOMPARE(line->shownFont(), line->font());
    QVERIFY(line->geometry().top() > box()->geometry().bottom());
    QCOMPARE(line->geometry().left(), box()->geometry().left());
    QCOMPARE(paintedAt(line, QPoint(line->width() - 3, line->height() - 3)), kWindowColour);

    // For a few seconds; told again, for as long again from then.
    QVERIFY(shown->isActive() && shown->isSingleShot());
    QCOMPARE(shown->interval(), ReaderWindow::NOTICE_MS);
    QMetaObject::invokeMethod(shown, "timeout");
    QVERIFY(!line->isVisible());
    QTest::keyClick(box(), Qt::Key_I, Qt::ControlModifier);
    QVERIFY(line->isVisible());
    QVERIFY(shown->isActive());
}

void tst_frmmarquo::noticeLineHoldsLongSentences_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("percent");

    // A gigabyte of characters at the fastest pace, in the longest numbers there are.
    const QString gigabyte
        = QStringLiteral("Character 1,000,000,000 of 1,000,000,000, 0.05 seconds "
                         "a character, about 13,889 hours left");
    QTest::newRow("a short one") << QStringLiteral("No text is loaded.") << 100;
    QTest::newRow("a gigabyte's") << gigabyte << 100;
    QTest::newRow("a gigabyte's at 300 %") << gigabyte << 300;
}

void tst_frmmarquo::noticeLineHoldsLongSentences()
{
    QFETCH(QString, sentence);
    QFETCH(int, percent);

    zoomTo(percent);
    m_window->tellPosition(sentence);
    const NoticeLine *line = notice();
    QCOMPARE(line->font().pointSizeF(), 24.0 * percent / 100);
    // Whole, in the line's own letters.
    QCOMPARE(line->shownFont(), line->font());
    const QRect room = line->contentsRect();
    const QRect needed
        = QFontMetrics(line->font())
              .boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, sentence);
    QVERIFY2(room.contains(needed), qPrintable(QVariant(needed).toString()));
}

void tst_frmmarquo::longNameInAMessageKeepsItsEnd_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("length");
    QTest::newRow("3,600 characters at 100 %") << 100 << 3600;
    QTest::newRow("3,600 characters at 400 %") << 400 << 3600;
    QTest::newRow("180 characters at 400 %") << 400 << 180;
}

void tst_frmmarquo::longNameInAMessageKeepsItsEnd()
{
    // A name too long for a line of the message is shortened in the middle: its end, which
    // tells one file from another, is kept, and no part of it runs past the box's edge. The
    // box keeps the window's zoom, on a laptop's screen.
    QFETCH(int, percent);
    QFETCH(int, length);
    m_window.reset();
    store(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n');
    frmmarquo window(nullptr, &m_work);
    lookchecks::showMaximizedOn(window, QSize(1280, 800));
    if (QTest::currentTestFailed())
        return;
    const QString end = QStringLiteral("-volume-2.txt");
    QString name = QStringLiteral("https://archive.invalid/");
    while (name.size() < length - end.size())
        name += QStringLiteral("chapter-");
    name = name.first(length - end.size()) + end;
    const QString sentence = QStringLiteral("Cannot open \u201c%1\u201d: only a file on this "
                                            "computer can be opened.")
                                 .arg(name);
    QString shown;
    qreal points = 0;
    QStringList tooWide;
    bool onScreen = false;
    whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        shown = box->text();
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        points = label->font().pointSizeF();
        const QFontMetrics metrics(label->font());
        for (const QString &run : shown.split(QRegularExpression(QStringLiteral("\\s+"))))
            if (metrics.horizontalAdvance(run) > label->contentsRect().width())
                tooWide.append(run.first(std::min<qsizetype>(run.size(), 80)));
        onScreen = window.screen()->availableGeometry().contains(box->frameGeometry());
        box->accept();
    });
    window.showLoadFailure(sentence);
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(points, QApplication::font().pointSizeF() * percent / 100);
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(u' ')));
    QVERIFY(onScreen);
    // The sentence whole around the name: its start, an ellipsis, and a longer end.
    const QRegularExpressionMatch parts = QRegularExpression(
        QStringLiteral("^Cannot open \u201c(.+)\u2026(.+)\u201d: only a file on "
                       "this computer can be opened\\.$"))
                                              .match(shown);
    QVERIFY2(parts.hasMatch(), qPrintable(shown));
    QVERIFY(name.startsWith(parts.captured(1)));
    QVERIFY(name.endsWith(parts.captured(2)));
    QVERIFY(parts.captured(2).size() > parts.captured(1).size());
    QVERIFY(parts.captured(2).endsWith(QStringLiteral(".txt")));
}

void tst_frmmarquo::placeTakenUpAfterTheWindowCloses_data()
{
    statefiles::addRows();
}

void tst_frmmarquo::placeTakenUpAfterTheWindowCloses()
{
    // A crawl of a few ticks, the window closed, and a window of the next run given the same
    // file: the key crawls on from where the box stood, whatever stands where the state file
    // should be, as long as it is a file; with anything else the program works all the same and
    // remembers nothing.
    QFETCH(QString, state);
    m_window.reset();
    const QString stateFile = m_state.filePath(QStringLiteral("readingaids/Marquo.state"));
    statefiles::make(stateFile, state);
    StoreFile::settings(QStringLiteral("Marquo"))
        .setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    const QByteArray settings = settingsBytes();
    const QByteArray text = QByteArray("Once upon a time there was a reader. ").repeated(20);
    const QString path = m_files->write(QStringLiteral("story.txt"), text);

    for (const bool nextRun : { false, true }) {
        m_window = std::make_unique<frmmarquo>(nullptr, &m_work);
        m_window->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(m_window->zoom().percent(), 150);
        m_window->openFile(path);
        QTRY_VERIFY(!loading());
        if (!nextRun) {
            // The key presses Start, which shows itself pressed for a moment first.
            QTest::keyClick(box(), Qt::Key_F5);
            QTRY_VERIFY(timer()->isActive());
            for (int i = 0; i < 5; ++i)
                tick();
            // The box starts at the fifth character.
            QVERIFY(box()->text().startsWith(QString::fromLatin1(text.mid(4, 20))));
            QVERIFY(m_window->close());
            statefiles::verifyLeftAlone(stateFile, state);
            continue;
        }
        // Nothing is taken up without the key.
        QCOMPARE(m_window->controller().state(), CrawlController::State::Idle);
        QTest::keyClick(box(), Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY(timer()->isActive());
        tick();
        QVERIFY2(box()->text().startsWith(QString::fromLatin1(
                     statefiles::keepsPlaces(state) ? text.mid(4, 20) : text.left(20))),
            qPrintable(box()->text()));
    }
    QCOMPARE(settingsBytes(), settings);
}

void tst_frmmarquo::keysListAtTheZoom_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("from");
    QTest::newRow("100 %, from the box") << 100 << false << "txttext";
    QTest::newRow("200 %, light on dark, from Start") << 200 << true << "cmdStart";
}

void tst_frmmarquo::keysListAtTheZoom()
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
    verifyKeysList(child(qPrintable(from)), keysList(Program::Marquo), percent / 100.0, dark);
}

QTEST_MAIN(tst_frmmarquo)
#include "tst_frmmarquo.moc"
