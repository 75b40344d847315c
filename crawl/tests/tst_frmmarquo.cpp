/*
 * Checks the real window from outside: init() builds a fresh, maximized one for each test, which
 * finds the controls by object name and drives them with mouse clicks, typed paths and direct
 * calls. What is expected is written out as numbers and strings, so a change in the window's
 * colours, places or captions shows up as a failure. Load runs a modal dialog inside the click, so
 * the handlers that answer dialogs are registered before the click. What depends on timer ticks is
 * polled for with the QTRY macros.
 */
#include "fonts.h"
#include "frmmarquo.h"
#include "support/gatedreading.h"
#include "support/hostilewindows.h"
#include "support/icofile.h"
#include "support/tempfiles.h"
#include "support/widgetchecks.h"
#include "twips.h"

#include <QIcon>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

using namespace widgetchecks;

namespace {

const QColor kWindowColour(128, 128, 255);

} // namespace

class tst_frmmarquo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs the private slots in this order. init() and cleanup() go around each test
    // function and each of its data rows, and a slot ending in _data fills the table for the test
    // of the same name.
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
    void windowAnswersWhileReading();
    void hostileFiles_data();
    void hostileFiles();
    void crawlBoxShowsTheBeginningOnly();
    void crawlBoxIsNeverShortOfText_data();
    void crawlBoxIsNeverShortOfText();
    void nothingMovesOnResize();

private:
    // Controls are found by the object names set in the window's constructor, so a rename there
    // makes these return null. labelText() also needs the name to be that of a QLabel, as
    // static_cast does not check it.
    QWidget *child(const char *name) { return m_window->findChild<QWidget *>(QLatin1String(name)); }
    QTimer *timer() { return m_window->findChild<QTimer *>(QStringLiteral("tmrtimer")); }
    QLineEdit *box() { return m_window->findChild<QLineEdit *>(QStringLiteral("txttext")); }
    QString labelText(const char *name) { return static_cast<QLabel *>(child(name))->text(); }
    void click(const char *name) { QTest::mouseClick(child(name), Qt::LeftButton); }

    std::unique_ptr<frmmarquo> m_window;
    std::unique_ptr<TempFiles> m_files;
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

void tst_frmmarquo::init()
{
    m_watchdog = std::make_unique<ModalWatchdog>();
    m_files = std::make_unique<TempFiles>();
    m_window = std::make_unique<frmmarquo>();
    m_window->showMaximized();
    // tabOrderAndFocus() relies on this wait: QApplication has no focus widget until one of its
    // windows is active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_frmmarquo::cleanup()
{
    m_window.reset();
    m_files.reset();
    m_watchdog.reset();
    // QtTest runs cleanup() after a failed test too, so the dark palette does not carry over into
    // the next one.
    QApplication::setPalette(QPalette());
}

void tst_frmmarquo::window()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("frmmarquo"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Glidetape Reader"));
    QVERIFY(!m_window->menuWidget());
    // The controls reach 945 px across and 305 px down, so on a screen larger than that the far
    // corner of the maximized window shows the bare background.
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
    // This second window is not shown and so keeps the size its constructor gave it, while
    // m_window is maximized: 4680 / 15 = 312 and 3135 / 15 = 209.
    QCOMPARE(restored.size(), QSize(312, 209));
}

// QFETCH finds a column by its name and checks its type, so the names and types here must match
// those in controls().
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
    // The table gives the places without zoom, so this holds only while the window is at its
    // normal zoom step.
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->font().pointSizeF(), points);
    QVERIFY(w->font().bold());
    QCOMPARE(w->font().italic(), italic);
    QVERIFY(sansSerifFamilies().contains(QFontInfo(w->font()).family()));

    // Well inside the control, away from its text, it shows exactly its colour.
    const QPoint inside(geometry.width() - 4, geometry.height() - 4);
    // A button of 1215 x 495 twips is 81 x 33 px, so the pixel looked at is (77, 29).
    QCOMPARE(paintedAt(w, inside), background);

    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        QVERIFY(!button->isDefault() && !button->autoDefault());
        // A button takes '&' as the mark of a shortcut letter and does not draw it as such;
        // without one, the caption on the screen is the text as it stands.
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
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void tst_frmmarquo::textIsReadableOnEveryTheme()
{
    QFETCH(bool, dark);
    if (dark) {
        // The palette has to change before the window is built, so that the constructor sets its
        // colours on top of the dark theme. The light row uses the window from init().
        QApplication::setPalette(darkTheme());
        m_window = std::make_unique<frmmarquo>();
    }
    verifyReadable(m_window.get(),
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
    QVERIFY(timer()->isActive());
    QCOMPARE(m_window->controller().state(), CrawlController::State::Crawling);
    click("cmdFaster");
    // A click changes the interval by 50 ms: 200 to 150 with Faster, then back to 200 and on to
    // 250 with two clicks on Slower.
    QCOMPARE(timer()->interval(), 150);
    click("cmdSlow");
    click("cmdSlow");
    QCOMPARE(timer()->interval(), 250);
    click("cmdpause");
    QVERIFY(!timer()->isActive());
    click("cmdpause");
    QVERIFY(timer()->isActive());
    // An empty text ends after its one empty tick.
    QTRY_VERIFY(!timer()->isActive());
    QCOMPARE(m_window->controller().state(), CrawlController::State::Finished);
    QVERIFY(!labelText("lblET").isEmpty());
}

void tst_frmmarquo::loadThroughTheRealDialog()
{
    const QString path = m_files->write(QStringLiteral("story.txt"), "Once upon a time");
    // Has to be registered first: the click returns only when the dialog is answered and the text
    // is in place, which is why the count can be compared straight after it.
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLoad");
    QCOMPARE(labelText("lblTotal"), QStringLiteral("4"));
    QCOMPARE(child("lblTotal")->accessibleName(), QStringLiteral("Number of words: 4"));

    click("cmdStart");
    // The first tick shows the whole text and the next one drops a character from its front. The
    // macro polls several times within a 200 ms tick, so it meets each stage.
    QTRY_COMPARE(box()->text(), QStringLiteral("Once upon a time"));
    QTRY_COMPARE(box()->text(), QStringLiteral("nce upon a time"));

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
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a loader that simply opened it would hang.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    QString told;
    // The handlers are nested because the message box opens after the dialog closes, but still
    // within the click. If no message comes, told stays empty and the comparison below fails.
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            told = box->text();
            box->accept();
        });
        typeIntoDialog(dialog, path);
    });
    click("cmdLoad");
    QCOMPARE(told, QStringLiteral("Cannot open \u201cpipe.txt\u201d: it is not a regular file."));
    QCOMPARE(labelText("lblTotal"), QStringLiteral("0"));
}

void tst_frmmarquo::windowAnswersWhileReading()
{
    // From the dialog's closing until the text is in place the pointer is busy; while the file
    // is read the dialog is gone and the window paints. Back in its event loop, with the text in
    // place, the window has its own pointer again.
    const QString path = m_files->write(QStringLiteral("story.txt"), "Once upon a time");
    const SeenWhileReading seen = loadWatchingTheWindow(m_window.get(), child("cmdLoad"), path);
    // What was seen during the load is kept in a record and checked afterwards; this field comes
    // first because without a look the others say nothing.
    QVERIFY(seen.looked);
    QVERIFY(seen.dialogGone);
    QVERIFY(seen.repainted);
    QCOMPARE(seen.pointer, Qt::WaitCursor);
    QCOMPARE(labelText("lblTotal"), QStringLiteral("4"));
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// The rows come from shared support code and have to supply the five columns fetched in
// hostileFiles(), under the same names and types.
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

    QCOMPARE(hostile::loadThroughDialog(child("cmdLoad"), *m_files, kind, name, bytes), told);
    const CrawlController &c = m_window->controller();
    QCOMPARE(c.fileText().string(), text);
    QCOMPARE(labelText("lblTotal"), QString::number(c.wordCount()));
    QVERIFY(staysResponsive());

    // Whatever was loaded crawls, and the window paints it.
    click("cmdStart");
    QTRY_VERIFY(c.tickCount() >= 1);
    // grab() paints the window at once into a pixmap, so the loaded text is drawn here and not at
    // some later paint event.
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
    // An exact match, since 'w' is one UTF-16 unit and 100,000 of them exceed the capacity.
    QCOMPARE(box()->text().size(), m_window->crawlBoxCapacity());
    // QLineEdit itself cuts at 32,767 characters by default; a smaller capacity shows that the cut
    // was made before the text reached it.
    QVERIFY(m_window->crawlBoxCapacity() < 32'767);
    QCOMPARE(box()->cursorPosition(), 0);
    // The box is 12135 / 15 = 809 px wide, so the capacity has to cover more than 3236 px of
    // average letters.
    QVERIFY(m_window->crawlBoxCapacity() * QFontMetrics(box()->font()).averageCharWidth()
        > 4 * box()->width());
}

void tst_frmmarquo::crawlBoxIsNeverShortOfText_data()
{
    // Narrow text is the hard case: the less width a UTF-16 unit takes, the more of them fit. In
    // the row with accents four units make two letters, as a combining accent takes no width of
    // its own.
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
    // Even the shortest row offers 5000 units, so fewer than 1000 means that the slice was cut.
    QVERIFY(box()->text().size() < 1000);
    QVERIFY2(QFontMetrics(box()->font()).horizontalAdvance(box()->text()) > box()->width(),
        qPrintable(QStringLiteral("%1 units given").arg(box()->text().size())));
}

void tst_frmmarquo::nothingMovesOnResize()
{
    const QRect before = child("txttext")->geometry();
    const QRect button = child("cmdpause")->geometry();
    m_window->showNormal();
    // Too small for the design in both directions: the crawl box must be clipped at the window's
    // edge, not squeezed to fit.
    m_window->resize(400, 300);
    QCOMPARE(child("txttext")->geometry(), before);
    m_window->showMaximized();
    // Compared only after the window is maximized again, so this checks that the round trip leaves
    // the button where it was.
    QCOMPARE(child("cmdpause")->geometry(), button);
}

QTEST_MAIN(tst_frmmarquo)
#include "tst_frmmarquo.moc"
