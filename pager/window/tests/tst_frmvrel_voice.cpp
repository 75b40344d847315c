#include "frmvrel.h"
#include "testing/tempfiles.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

// The Pagrando window reading aloud with the real voice: speech-dispatcher with espeak-ng, which
// tools/with-speech-session starts around this test and names in SPEECH_SESSION_SPEECHD_PID.
// The word said is marked as it comes; a service that stops answering, ends or is not there is
// told, and the pages go on and the window closes whatever the service does. The last case ends
// the session's service.
class tst_frmVrelVoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void wordMarkedAsItIsSaid();
    void serviceStoppedIsToldAndPagesGoOn();
    void serviceEndedThenMissing();

private:
    QPlainTextEdit *box()
    {
        return m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    }
    void tick()
    {
        QMetaObject::invokeMethod(
            m_window->findChild<QTimer *>(QStringLiteral("tmrTimer")), "timeout");
    }
    QString marked()
    {
        const QList<QTextEdit::ExtraSelection> marks = box()->extraSelections();
        return marks.isEmpty() ? QString() : marks.first().cursor.selectedText();
    }
    // Reads aloud from the first page, and waits for the first word marked.
    void readFromTheFirstPage();
    // Runs `act` inside the message's own loop when the next message comes up, and closes it.
    void whenMessageComes(std::function<void(QMessageBox *)> act);
    // Waits until the message has come and gone, and the window has the keyboard again.
    void awaitMessage();

    static pid_t service()
    {
        return pid_t(qEnvironmentVariableIntValue("SPEECH_SESSION_SPEECHD_PID"));
    }

    // A bound on waits for the voice on a loaded machine, that only ends a test that hangs.
    static constexpr int kHungMs = 60000;

    QTemporaryDir m_home;
    std::unique_ptr<TempFiles> m_files;
    std::unique_ptr<frmVrel> m_window;
    QString m_message; // the last message that came up
};

void tst_frmVrelVoice::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("state"))));
}

void tst_frmVrelVoice::init()
{
    if (!qEnvironmentVariableIsEmpty("SPEECH_SESSION_PROBLEM"))
        QSKIP(qPrintable(
            QStringLiteral("no voice here: ") + qEnvironmentVariable("SPEECH_SESSION_PROBLEM")));
    if (service() <= 0 || ::kill(service(), 0) != 0)
        QSKIP("no voice here: the service has ended");
    m_message.clear();
    m_files = std::make_unique<TempFiles>();
    m_window = std::make_unique<frmVrel>();
    m_window->showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QByteArray text;
    for (int i = 0; i < 8; ++i)
        text += "It was a bright cold day in April, and the clocks were striking thirteen. ";
    m_window->openFile(m_files->write(QStringLiteral("april.txt"), text));
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->controller().isLoading(), kHungMs);
}

void tst_frmVrelVoice::cleanup()
{
    if (service() > 0)
        ::kill(service(), SIGCONT);
    m_window.reset();
    m_files.reset();
}

void tst_frmVrelVoice::readFromTheFirstPage()
{
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_F8);
    QVERIFY(m_window->controller().isReadingAloud());
    QTRY_VERIFY_WITH_TIMEOUT(!marked().isEmpty(), kHungMs);
}

void tst_frmVrelVoice::whenMessageComes(std::function<void(QMessageBox *)> act)
{
    auto *poll = new QTimer(this);
    poll->setInterval(20);
    connect(poll, &QTimer::timeout, this, [this, poll, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->deleteLater();
        poll->stop();
        m_message = box->text();
        act(box);
        box->close();
    });
    poll->start();
}

void tst_frmVrelVoice::awaitMessage()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_message.isEmpty(), kHungMs);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_frmVrelVoice::wordMarkedAsItIsSaid()
{
    readFromTheFirstPage();
    const QString page = box()->toPlainText();
    // The mark moves on word by word, each a word of the page; the page itself stays as it is.
    QSet<QString> words;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (!marked().isEmpty())
                words.insert(marked());
            return words.size() >= 4;
        }(),
        kHungMs);
    for (const QString &word : std::as_const(words))
        QVERIFY2(page.contains(word), qPrintable(word));
    QCOMPARE(box()->toPlainText(), page);
    // The tick comes while the words are said: the page waits for them, and comes at their end.
    tick();
    QCOMPARE(box()->toPlainText(), page);
    QTRY_VERIFY_WITH_TIMEOUT(box()->toPlainText() != page, kHungMs);
    QVERIFY(m_message.isEmpty());
    // Off, nothing is marked.
    QTest::keyClick(box(), Qt::Key_F8);
    QVERIFY(marked().isEmpty());
}

void tst_frmVrelVoice::serviceStoppedIsToldAndPagesGoOn()
{
    readFromTheFirstPage();
    QString before, after;
    bool readingAloud = true;
    whenMessageComes([&](QMessageBox *) {
        // Behind the message the window answers, and the pages go on by the timer.
        before = box()->toPlainText();
        tick();
        after = box()->toPlainText();
        readingAloud = m_window->controller().isReadingAloud();
    });
    QCOMPARE(::kill(service(), SIGSTOP), 0);
    awaitMessage();
    QVERIFY2(m_message.contains(QLatin1String("stopped answering")), qPrintable(m_message));
    QVERIFY(!readingAloud);
    QVERIFY(before != after);
    QVERIFY(marked().isEmpty());
    // Ctrl+Q closes the window, and it goes without waiting for the service.
    QTest::keyClick(box(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), kHungMs);
    m_window.reset();
}

void tst_frmVrelVoice::serviceEndedThenMissing()
{
    readFromTheFirstPage();
    whenMessageComes([](QMessageBox *) {});
    QCOMPARE(::kill(service(), SIGKILL), 0);
    awaitMessage();
    QVERIFY2(m_message.contains(QLatin1String("has ended")), qPrintable(m_message));
    QVERIFY(!m_window->controller().isReadingAloud());
    // F8 again tries afresh, and finds no service and no program to start one.
    QTemporaryDir nowhere;
    qputenv(
        "SPEECHD_CMD", QFile::encodeName(nowhere.filePath(QStringLiteral("speech-dispatcher"))));
    m_message.clear();
    whenMessageComes([](QMessageBox *) {});
    QTest::keyClick(box(), Qt::Key_F8);
    awaitMessage();
    QVERIFY2(m_message.contains(QLatin1String("not installed")), qPrintable(m_message));
    QVERIFY(!m_window->controller().isReadingAloud());
    const QString page = box()->toPlainText();
    tick();
    QVERIFY(box()->toPlainText() != page);
    qunsetenv("SPEECHD_CMD");
}

QTEST_MAIN(tst_frmVrelVoice)
#include "tst_frmvrel_voice.moc"
