#include "speechdspeaker.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// The real voice: speech-dispatcher with espeak-ng, on the silent sound sink that
// tools/with-speech-session starts around this test, which gives the service's process id in
// SPEECH_SESSION_SPEECHD_PID. The last cases stop and end that service.
class tst_SpeechdSpeaker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void speaksEveryPieceToItsEndWordByWord();
    void stoppedMidwayAndSaidAgain();
    void emptyWordsAreSaidAtOnce();
    void noServiceIsTold();
    void serviceThatStopsAnsweringIsGivenUp_data();
    void serviceThatStopsAnsweringIsGivenUp();
    void serviceThatEndsIsTold();

private:
    // A speaker whose listener keeps what it is told.
    struct Listening
    {
        Listening()
        {
            speaker->setListener(
                { [this] { ++spoken; }, [this](const QString &why) { failures.append(why); },
                    [this](int piece, int word) {
                        reached.append({ piece, word });
                    } });
        }
        std::unique_ptr<SpeechdSpeaker> speaker = std::make_unique<SpeechdSpeaker>();
        int spoken = 0;
        QStringList failures;
        QList<std::pair<int, int>> reached;
    };

    static pid_t service()
    {
        return pid_t(qEnvironmentVariableIntValue("SPEECH_SESSION_SPEECHD_PID"));
    }

    // A bound on waits for the voice on a loaded machine, that only ends a test that hangs.
    static constexpr int kHungMs = 60000;
    static constexpr char kLong[]
        = "a long sentence, which is stopped before it has been spoken to the end, so that "
          "nothing more of it is heard, however long the voice would take over it.";
};

void tst_SpeechdSpeaker::init()
{
    if (!qEnvironmentVariableIsEmpty("SPEECH_SESSION_PROBLEM"))
        QSKIP(qPrintable(
            QStringLiteral("no voice here: ") + qEnvironmentVariable("SPEECH_SESSION_PROBLEM")));
    if (service() <= 0 || ::kill(service(), 0) != 0)
        QSKIP("no voice here: the service has ended");
}

void tst_SpeechdSpeaker::speaksEveryPieceToItsEndWordByWord()
{
    Listening l;
    QVERIFY2(!l.speaker->isConnected(), "nothing is started before it is needed");
    l.speaker->setRate(0.6);
    l.speaker->prepare();
    QVERIFY(l.speaker->isConnected());
    l.speaker->say({ QStringLiteral("large print, please."), QStringLiteral("and one more.") });
    QTRY_COMPARE_WITH_TIMEOUT(l.spoken, 1, kHungMs);
    QVERIFY2(l.failures.isEmpty(), qPrintable(l.failures.join(u'\n')));
    // Every word, in order, each once; the end is told once, after both pieces.
    const QList<std::pair<int, int>> words
        = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 } };
    QCOMPARE(l.reached, words);
}

void tst_SpeechdSpeaker::stoppedMidwayAndSaidAgain()
{
    Listening l;
    l.speaker->say({ QString::fromLatin1(kLong) });
    QTRY_VERIFY_WITH_TIMEOUT(l.reached.size() >= 2, kHungMs);
    l.speaker->stop();
    l.reached.clear();
    // Nothing of the words stopped is told, also when the next words come at once.
    l.speaker->say({ QStringLiteral("short.") });
    QTRY_COMPARE_WITH_TIMEOUT(l.spoken, 1, kHungMs);
    QCOMPARE(l.reached, (QList<std::pair<int, int>> { { 0, 0 } }));
    QVERIFY(l.failures.isEmpty());
}

void tst_SpeechdSpeaker::emptyWordsAreSaidAtOnce()
{
    Listening l;
    l.speaker->say({ QStringLiteral("  ") });
    QCOMPARE(l.spoken, 1);
    QVERIFY(!l.speaker->isConnected());
}

void tst_SpeechdSpeaker::noServiceIsTold()
{
    // As on a machine without the service: no socket, and its program not there to start.
    QTemporaryDir nowhere;
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + QDir(nowhere.path()).filePath("none").toUtf8());
    qputenv("SPEECHD_CMD", QDir(nowhere.path()).filePath("speech-dispatcher").toUtf8());
    Listening l;
    l.speaker->prepare();
    QTRY_COMPARE_WITH_TIMEOUT(l.failures.size(), 1, kHungMs);
    QVERIFY2(l.failures.first().contains(QLatin1String("not installed")),
        qPrintable(l.failures.first()));
    QVERIFY(l.failures.first().contains(QLatin1String("speech-dispatcher")));
    QVERIFY(!l.speaker->isConnected());
    // Each time it is asked again it tries afresh, and tells once.
    l.speaker->say({ QStringLiteral("words.") });
    QTRY_COMPARE_WITH_TIMEOUT(l.failures.size(), 2, kHungMs);
    QCOMPARE(l.spoken, 0);
    qunsetenv("SPEECHD_ADDRESS");
    qunsetenv("SPEECHD_CMD");
}

void tst_SpeechdSpeaker::serviceThatStopsAnsweringIsGivenUp_data()
{
    QTest::addColumn<bool>("midWord");
    QTest::newRow("in the middle of what it says") << true;
    QTest::newRow("before it is given words") << false;
}

void tst_SpeechdSpeaker::serviceThatStopsAnsweringIsGivenUp()
{
    QFETCH(bool, midWord);
    {
        Listening l;
        if (midWord) {
            l.speaker->say({ QString::fromLatin1(kLong) });
            QTRY_VERIFY_WITH_TIMEOUT(!l.reached.isEmpty(), kHungMs);
        } else {
            l.speaker->prepare();
            l.speaker->say({ QStringLiteral("ready.") });
            QTRY_COMPARE_WITH_TIMEOUT(l.spoken, 1, kHungMs);
        }
        QCOMPARE(::kill(service(), SIGSTOP), 0);
        if (!midWord)
            l.speaker->say({ QString::fromLatin1(kLong) });
        // Told once, and the speaker lets go of the connection; its end does not wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(l.failures.size(), 1, kHungMs);
        QVERIFY2(l.failures.first().contains(QLatin1String("stopped answering")),
            qPrintable(l.failures.first()));
        QVERIFY(!l.speaker->isConnected());
        l.speaker->stop();
        l.speaker.reset();
    }
    QCOMPARE(::kill(service(), SIGCONT), 0);
    // Asked again, a new speaker reaches the service afresh.
    Listening again;
    again.speaker->say({ QStringLiteral("back again.") });
    QTRY_COMPARE_WITH_TIMEOUT(again.spoken, 1, kHungMs);
    QVERIFY(again.failures.isEmpty());
}

void tst_SpeechdSpeaker::serviceThatEndsIsTold()
{
    // The last case: the service of this session ends here.
    Listening l;
    l.speaker->say({ QString::fromLatin1(kLong) });
    QTRY_VERIFY_WITH_TIMEOUT(!l.reached.isEmpty(), kHungMs);
    QCOMPARE(::kill(service(), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(l.failures.size(), 1, kHungMs);
    QVERIFY2(
        l.failures.first().contains(QLatin1String("has ended")), qPrintable(l.failures.first()));
    QCOMPARE(l.spoken, 0);
    // And then gone, with no program to start it again: told as a missing service.
    QTemporaryDir nowhere;
    qputenv("SPEECHD_CMD", QDir(nowhere.path()).filePath("speech-dispatcher").toUtf8());
    l.speaker->say({ QStringLiteral("anyone?") });
    QTRY_COMPARE_WITH_TIMEOUT(l.failures.size(), 2, kHungMs);
    QVERIFY2(
        l.failures.last().contains(QLatin1String("not installed")), qPrintable(l.failures.last()));
    qunsetenv("SPEECHD_CMD");
}

QTEST_GUILESS_MAIN(tst_SpeechdSpeaker)
#include "tst_speechdspeaker.moc"
