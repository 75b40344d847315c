#include "frmvrel.h"
#include "testing/fakespeaker.h"
#include "testing/orcalog.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace widgetchecks;

// The Pagrando window heard through Debian's screen reader, Orca, as a blind or low-vision reader
// hears it: the keys typed through the X server (where Orca listens to them too), and what Orca
// said read from its log. Each step presses a key, waits until Orca has said what it should, and
// then counts, up to what the next step makes it say, how often it said it.
class tst_PagrandoScreenReaderX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void pagesAndStepsAreSaidOnce();
    void pageKeysAsAQuickChordAndHeld_data();
    void pageKeysAsAQuickChordAndHeld();
    void pageKeysWhileOrcaDoesNotAnswer();
    void pageByTheTimer();
    void whereAmIAndTheZoom();
    void readAloudTheVoiceAlone();
    void loadFailureIsHeard();
    void keysListOnF1();

private:
    void pressAndHear(const QStringList &keys, const QString &words)
    {
        listening::pressAndHear(m_orca, keys, words);
    }
    void hear(const QString &words, const QString &after) { listening::hear(m_orca, words, after); }
    // What Orca says of a page: its words, in lower case.
    QString pageWords(int page) const;
    bool menuTookTheKeyboard() const;
    QPlainTextEdit *box() const;
    QTimer *timer() const;

    QTemporaryDir m_config;
    TempFiles m_files;
    QByteArray m_text;
    FakeSpeaker m_voice;
    std::unique_ptr<frmVrel> m_window;
    std::unique_ptr<listening::TicksByHand> m_ticks;
    OrcaLog m_orca;
};

void tst_PagrandoScreenReaderX11::initTestCase()
{
    QVERIFY2(m_orca.isThere(), "run inside tools/with-screen-reader");
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    // Pages that tell their own places: page k begins with "page k word".
    for (int page = 1; page <= 12; ++page) {
        QByteArray words = "Page " + QByteArray::number(page) + " word";
        while (words.size() + 5 <= 190)
            words += " read";
        m_text += words.leftJustified(190, ' ');
    }
    // One window for every test: Orca follows a window that comes and goes less surely.
    m_window = std::make_unique<frmVrel>(nullptr, nullptr, &m_voice);
    startWithFile(
        *m_window, QStringLiteral("Pagrando"), m_files.write(QStringLiteral("pages.txt"), m_text));
    if (QTest::currentTestFailed())
        return;
    m_ticks = std::make_unique<listening::TicksByHand>(timer());
    QVERIFY(listening::serveUntil(
        [this] { return m_window->controller().upperText().length() == m_text.size(); },
        listening::kHearingMs));
}

void tst_PagrandoScreenReaderX11::init()
{
    // Each test begins as the one before may not have left it: stopped, at speed 1, reading
    // aloud off, the window as it opened with the focus in the page box, and Orca done with what
    // came before.
    QVERIFY(m_window);
    listening::resetWindow(m_window.get(), box());
    PagerController &c = m_window->controller();
    if (c.isReadingAloud())
        c.onReadAloud();
    c.onStop();
    c.onSpeed(1);
    m_voice.said.clear();
    m_voice.speaking = false;
    QVERIFY(!menuTookTheKeyboard());
    listening::settle(m_orca, m_window.get());
}

void tst_PagrandoScreenReaderX11::cleanupTestCase()
{
    // No key left in the accessibility bridge's hands, which would be lost as the program ends.
    if (m_window && m_window->isActiveWindow())
        listening::keysHaveCome();
    m_ticks.reset();
    m_window.reset();
}

QPlainTextEdit *tst_PagrandoScreenReaderX11::box() const
{
    return m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
}

QTimer *tst_PagrandoScreenReaderX11::timer() const
{
    return m_window->findChild<QTimer *>(QStringLiteral("tmrTimer"));
}

QString tst_PagrandoScreenReaderX11::pageWords(int page) const
{
    return QStringLiteral("page %1 word read").arg(page);
}

bool tst_PagrandoScreenReaderX11::menuTookTheKeyboard() const
{
    return QApplication::activePopupWidget() || m_window->menuBar()->activeAction()
        || m_window->menuBar()->hasFocus();
}

void tst_PagrandoScreenReaderX11::pagesAndStepsAreSaidOnce()
{
    pressAndHear({ QStringLiteral("F5") }, QStringLiteral("Reading, 6 seconds a page"));
    pressAndHear({ QStringLiteral("alt+Right") }, pageWords(1));
    pressAndHear({ QStringLiteral("alt+3") }, QStringLiteral("Speed (3), 8 seconds a page"));
    pressAndHear({ QStringLiteral("F6") }, QStringLiteral("Paused"));
    pressAndHear({ QStringLiteral("F7") }, QStringLiteral("Stopped"));
    QCOMPARE(m_orca.timesHeard(pageWords(1)), 1);
    QCOMPARE(m_orca.timesHeard(QStringLiteral("Reading, 6 seconds")), 1);
    QVERIFY2(!menuTookTheKeyboard(), "an Alt of a chord opened the menu");
    QVERIFY(!m_orca.heard(QStringLiteral("Reading Speed")));

    // F10 still gives the menu the keyboard, and Orca says so.
    m_orca.mark();
    pressAndHear({ QStringLiteral("F10") }, QStringLiteral("Reading Speed"));
    QVERIFY(menuTookTheKeyboard());
    // Esc closes the menu, and Esc again gives the keyboard back to the page box.
    QVERIFY(listening::key({ QStringLiteral("Escape") }));
    QVERIFY(listening::serveUntil(
        [] { return !QApplication::activePopupWidget(); }, listening::kHearingMs));
    QVERIFY(listening::key({ QStringLiteral("Escape") }));
    QVERIFY(
        listening::serveUntil([this] { return !menuTookTheKeyboard(); }, listening::kHearingMs));
}

void tst_PagrandoScreenReaderX11::pageKeysAsAQuickChordAndHeld_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("a quick chord") << false;
    QTest::newRow("Alt held a moment around the key") << true;
}

void tst_PagrandoScreenReaderX11::pageKeysAsAQuickChordAndHeld()
{
    // Each page key and speed key does its work, the page is said once, and no Alt opens the
    // menu, however the fingers play the chord.
    QFETCH(bool, held);
    const auto chord = [held](const QString &key) -> QStringList {
        if (!held)
            return { QStringLiteral("alt+") + key };
        return {};
    };
    const auto press = [&](const QString &key, const QString &words) {
        if (held) {
            QVERIFY(listening::xdotool(
                { QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("sleep"),
                    QStringLiteral("0.3"), QStringLiteral("key"), key, QStringLiteral("sleep"),
                    QStringLiteral("0.3"), QStringLiteral("keyup"), QStringLiteral("alt") }));
            hear(words, QStringLiteral("Alt held around ") + key);
        } else {
            pressAndHear(chord(key), words);
        }
    };
    press(QStringLiteral("Right"), pageWords(1));
    press(QStringLiteral("Right"), pageWords(2));
    press(QStringLiteral("Left"), pageWords(1) + QStringLiteral(" read"));
    press(QStringLiteral("5"), QStringLiteral("Speed (5), 10 seconds a page"));
    QCOMPARE(box()->toPlainText().left(7), QStringLiteral("PAGE 1 "));
    // The page before is page 1 again: said twice in all, once for each time it came up.
    QCOMPARE(m_orca.timesHeard(pageWords(1)), 2);
    QCOMPARE(m_orca.timesHeard(pageWords(2)), 1);
    QVERIFY2(!menuTookTheKeyboard(), "an Alt of a chord opened the menu");
    QVERIFY(!m_orca.heard(QStringLiteral("Reading Speed")));
}

void tst_PagrandoScreenReaderX11::pageKeysWhileOrcaDoesNotAnswer()
{
    // The accessibility registry, which hands each key to Orca and Orca's answer back, stopped a
    // while: Qt's accessibility bridge holds each key, gives up waiting, and hands them all on
    // late, after the shortcuts of the chords took them. The pages turn, and no Alt of a chord,
    // quick or held, opens the menu.
    const auto registry = pid_t(qEnvironmentVariableIntValue("AT_SPI_REGISTRY_PID"));
    QVERIFY2(registry > 0, "run inside tools/with-screen-reader");
    QVERIFY(::kill(registry, SIGSTOP) == 0);
    auto goOn = qScopeGuard([registry] { ::kill(registry, SIGCONT); });
    QVERIFY(listening::key({ QStringLiteral("alt+Right") }));
    QVERIFY(listening::key({ QStringLiteral("alt+Right"), QStringLiteral("alt+Right") }));
    QVERIFY(listening::xdotool({ QStringLiteral("keydown"), QStringLiteral("alt"),
        QStringLiteral("key"), QStringLiteral("Right"), QStringLiteral("keyup"),
        QStringLiteral("alt"), QStringLiteral("key"), QStringLiteral("alt+Left") }));
    QVERIFY(listening::serveUntil(
        [this] { return box()->toPlainText().startsWith(QLatin1String("PAGE 3 ")); },
        listening::kHearingMs));
    goOn.dismiss();
    QVERIFY(::kill(registry, SIGCONT) == 0);
    hear(pageWords(3), QStringLiteral("the registry went on"));
    listening::settle(m_orca, m_window.get());
    QVERIFY2(!menuTookTheKeyboard(), "an Alt of a chord opened the menu");
    QCOMPARE(box()->toPlainText().left(7), QStringLiteral("PAGE 3 "));
}

void tst_PagrandoScreenReaderX11::pageByTheTimer()
{
    pressAndHear({ QStringLiteral("F5") }, QStringLiteral("Reading"));
    // A tick, as the timer gives it, the timer's own held back: no test waits for the timer.
    QVERIFY(timer()->isActive());
    QMetaObject::invokeMethod(timer(), "timeout");
    hear(pageWords(1), QStringLiteral("a tick"));
    QMetaObject::invokeMethod(timer(), "timeout");
    hear(pageWords(2), QStringLiteral("a tick"));
    pressAndHear({ QStringLiteral("F6") }, QStringLiteral("Paused"));
    QCOMPARE(m_orca.timesHeard(pageWords(1)), 1);
    QCOMPARE(m_orca.timesHeard(pageWords(2)), 1);
}

void tst_PagrandoScreenReaderX11::whereAmIAndTheZoom()
{
    pressAndHear({ QStringLiteral("alt+Right") }, pageWords(1));
    pressAndHear({ QStringLiteral("ctrl+i") }, QStringLiteral("Page 1 of 12, 6 seconds a page"));
    pressAndHear({ QStringLiteral("ctrl+plus") }, QStringLiteral("Zoom 125"));
    pressAndHear({ QStringLiteral("ctrl+0") }, QStringLiteral("Zoom 100"));
    pressAndHear({ QStringLiteral("F9") }, QStringLiteral("Light on dark colours"));
    pressAndHear({ QStringLiteral("F9") }, QStringLiteral("Normal colours"));
}

void tst_PagrandoScreenReaderX11::readAloudTheVoiceAlone()
{
    // Read aloud, the page is spoken once, by the voice: Orca is not given it as well.
    pressAndHear({ QStringLiteral("F8") }, QStringLiteral("Reading aloud"));
    QVERIFY(listening::key({ QStringLiteral("alt+Right") }));
    QVERIFY(
        listening::serveUntil([this] { return m_voice.said.size() == 1; }, listening::kHearingMs));
    QVERIFY(m_voice.said.first().join(u' ').startsWith(pageWords(1)));
    pressAndHear({ QStringLiteral("F6") }, QStringLiteral("Paused"));
    QVERIFY2(!m_orca.heard(pageWords(1)), qPrintable(m_orca.saidSinceMark().join(u'|')));
    pressAndHear({ QStringLiteral("F8") }, QStringLiteral("Reading aloud off"));
    pressAndHear({ QStringLiteral("alt+Right") }, pageWords(2));
}

void tst_PagrandoScreenReaderX11::loadFailureIsHeard()
{
    // A file that cannot be loaded is told by its message, which Orca reads out as it comes.
    const ModalWatchdog watchdog;
    bool heard = false;
    whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        heard = listening::serveUntil(
            [&] { return m_orca.heard(QStringLiteral("Cannot open")); }, listening::kHearingMs);
        box->close();
    });
    m_window->openFile(m_files.path(QStringLiteral("gone.txt")));
    QVERIFY(listening::serveUntil([&] { return heard; }, listening::kHearingMs));
    QVERIFY(m_orca.heard(QStringLiteral("gone.txt")));
}

void tst_PagrandoScreenReaderX11::keysListOnF1()
{
    listening::verifyKeysListIsHeard(m_orca, box(),
        m_window->findChild<QWidget *>(QStringLiteral("cmdStart")), QStringLiteral("Start Reading"),
        QStringLiteral("F5: Start Reading"));
}

QTEST_MAIN(tst_PagrandoScreenReaderX11)
#include "tst_pagrando_screenreader_x11.moc"
