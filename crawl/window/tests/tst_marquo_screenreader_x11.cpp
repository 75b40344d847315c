#include "frmmarquo.h"
#include "testing/orcalog.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace widgetchecks;

// The Marquo window heard through Debian's screen reader, Orca: the keys typed through the X
// server, what Orca said read from its log. Start, Pause, the pace and the end of the text are
// told; the crawl itself, which moves five times a second, never is.
class tst_MarquoScreenReaderX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void crawlIsNeverReadOut();
    void paceAndWhereAmI();
    void endOfTheText();
    void keysListOnF1();

private:
    void pressAndHear(const QStringList &keys, const QString &words)
    {
        listening::pressAndHear(m_orca, keys, words);
    }
    void hear(const QString &words, const QString &after) { listening::hear(m_orca, words, after); }
    // Ticks of the window's timer, as the timer gives them, the event loop running between; the
    // timer's own are held back.
    void ticks(int count);
    QLineEdit *box() const;
    QTimer *timer() const;

    static constexpr int kFirstPaceMs = 200;

    QTemporaryDir m_config;
    TempFiles m_files;
    QByteArray m_text;
    std::unique_ptr<frmmarquo> m_window;
    std::unique_ptr<listening::TicksByHand> m_ticks;
    OrcaLog m_orca;
};

void tst_MarquoScreenReaderX11::initTestCase()
{
    QVERIFY2(m_orca.isThere(), "run inside tools/with-screen-reader");
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    m_text = QByteArray("Once upon a time there lived a teller of tales. ").repeated(6);
    // One window for every test: Orca follows a window that comes and goes less surely.
    m_window = std::make_unique<frmmarquo>();
    startWithFile(
        *m_window, QStringLiteral("Marquo"), m_files.write(QStringLiteral("story.txt"), m_text));
    if (QTest::currentTestFailed())
        return;
    m_ticks = std::make_unique<listening::TicksByHand>(timer());
}

void tst_MarquoScreenReaderX11::init()
{
    // Each test begins as the one before may not have left it: the window as it opened with the
    // focus in the crawl box, the text loaded afresh, the crawl stopped at its first pace, and
    // Orca done with what came before.
    QVERIFY(m_window);
    listening::resetWindow(m_window.get(), box());
    CrawlController &c = m_window->controller();
    while (timer()->interval() > kFirstPaceMs)
        c.onFaster();
    while (timer()->interval() < kFirstPaceMs)
        c.onSlower();
    m_orca.mark();
    m_window->openFile(m_files.write(QStringLiteral("story.txt"), m_text));
    hear(QStringLiteral("Loaded story.txt, 60 words"), QStringLiteral("the text was loaded"));
    QCOMPARE(c.state(), CrawlController::State::Idle);
    listening::settle(m_orca, m_window.get());
}

void tst_MarquoScreenReaderX11::cleanupTestCase()
{
    // No key left in the accessibility bridge's hands, which would be lost as the program ends.
    if (m_window && m_window->isActiveWindow())
        listening::keysHaveCome();
    m_ticks.reset();
    m_window.reset();
}

QLineEdit *tst_MarquoScreenReaderX11::box() const
{
    return m_window->findChild<QLineEdit *>(QStringLiteral("txttext"));
}

QTimer *tst_MarquoScreenReaderX11::timer() const
{
    return m_window->findChild<QTimer *>(QStringLiteral("tmrtimer"));
}

void tst_MarquoScreenReaderX11::ticks(int count)
{
    for (int i = 0; i < count && timer()->isActive(); ++i) {
        QMetaObject::invokeMethod(timer(), "timeout");
        QCoreApplication::processEvents();
    }
}

void tst_MarquoScreenReaderX11::crawlIsNeverReadOut()
{
    pressAndHear({ QStringLiteral("F5") }, QStringLiteral("Started, 0.2 seconds a character"));
    m_orca.mark();
    // Twenty seconds of crawl at 0.2 seconds a character, tick by tick, the screen reader
    // listening all along.
    ticks(100);
    QVERIFY(box()->text().startsWith(QLatin1String(m_text.mid(99, 10))));
    pressAndHear({ QStringLiteral("F6") }, QStringLiteral("Paused"));
    for (const QString &said : m_orca.saidSinceMark()) {
        QVERIFY2(!said.contains(QLatin1String("upon"), Qt::CaseInsensitive)
                && !said.contains(QLatin1String("tales"), Qt::CaseInsensitive),
            qPrintable(QStringLiteral("the crawl was read out: ") + said));
    }
    pressAndHear({ QStringLiteral("F6") }, QStringLiteral("Going on, 0.2 seconds a character"));
}

void tst_MarquoScreenReaderX11::paceAndWhereAmI()
{
    pressAndHear({ QStringLiteral("F8") }, QStringLiteral("0.15 seconds a character"));
    pressAndHear({ QStringLiteral("F7") }, QStringLiteral("0.2 seconds a character"));
    pressAndHear({ QStringLiteral("F5") }, QStringLiteral("Started"));
    ticks(3);
    pressAndHear({ QStringLiteral("ctrl+i") }, QStringLiteral("Character 3 of 288"));
    pressAndHear({ QStringLiteral("ctrl+plus") }, QStringLiteral("Zoom 125"));
    pressAndHear({ QStringLiteral("ctrl+0") }, QStringLiteral("Zoom 100"));
}

void tst_MarquoScreenReaderX11::endOfTheText()
{
    pressAndHear({ QStringLiteral("F5") }, QStringLiteral("Started"));
    ticks(m_text.size() + 1);
    hear(QStringLiteral("End of the text"), QStringLiteral("the last tick"));
}

void tst_MarquoScreenReaderX11::keysListOnF1()
{
    listening::verifyKeysListIsHeard(m_orca, box(),
        m_window->findChild<QWidget *>(QStringLiteral("cmdStart")), QStringLiteral("Start"),
        QStringLiteral("F5: Start"));
}

QTEST_MAIN(tst_MarquoScreenReaderX11)
#include "tst_marquo_screenreader_x11.moc"
