#include "qtspeaker.h"

#include <QMetaEnum>
#include <QTest>

// The real voice: speech-dispatcher with espeak-ng, on the silent sound sink that
// tools/with-speech-session starts around this test.
class tst_QtSpeaker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void speaksEveryPieceToItsEnd();
    void stoppedMidwayAndSaidAgain();
    void rateGivenBeforeTheVoiceStarts();
    void noServiceIsTold();

private:
    // A speaker whose listener counts what it is told.
    struct Listening
    {
        explicit Listening(const QString &engine = QStringLiteral("speechd"))
            : speaker(nullptr, engine)
        {
            speaker.setListener({ [this] {
                                     ++spoken;
                                     heard.append(QStringLiteral("spoken"));
                                 },
                [this](const QString &why) {
                    failures.append(why);
                } });
        }
        // From now on, the engine's states go into `heard` too, among the ends told.
        void watchEngine()
        {
            auto *engine = speaker.findChild<QTextToSpeech *>();
            QVERIFY(engine);
            QObject::connect(
                engine, &QTextToSpeech::stateChanged, &speaker, [this](QTextToSpeech::State state) {
                    heard.append(QString::fromLatin1(
                        QMetaEnum::fromType<QTextToSpeech::State>().valueToKey(state)));
                });
        }
        QtSpeaker speaker;
        int spoken = 0;
        QStringList failures;
        QStringList heard;
    };

    // How long espeak-ng may take over a few words, on a loaded machine: a bound, not a wait.
    static constexpr int kSpeechMs = 30000;
};

void tst_QtSpeaker::init()
{
    if (!qEnvironmentVariableIsEmpty("SPEECH_SESSION_PROBLEM"))
        QSKIP(qPrintable(
            QStringLiteral("no voice here: ") + qEnvironmentVariable("SPEECH_SESSION_PROBLEM")));
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        QSKIP("no voice here: Qt's speech-dispatcher plugin is not installed");
}

void tst_QtSpeaker::speaksEveryPieceToItsEnd()
{
    Listening l;
    QVERIFY2(l.speaker.state() == QTextToSpeech::Ready, "nothing is started before it is needed");
    l.speaker.prepare();
    QVERIFY2(l.failures.isEmpty(), qPrintable(l.failures.join(QLatin1Char('\n'))));
    QList<QTextToSpeech::State> states;
    l.speaker.say({ QStringLiteral("large print, please."), QStringLiteral("and one more.") });
    // Each piece goes Speaking, then Ready; the listener hears of the end once, after both.
    QTRY_VERIFY_WITH_TIMEOUT(
        l.speaker.state() == QTextToSpeech::Speaking || l.spoken > 0, kSpeechMs);
    QTRY_COMPARE_WITH_TIMEOUT(l.spoken, 1, kSpeechMs);
    QCOMPARE(l.speaker.state(), QTextToSpeech::Ready);
    QVERIFY(l.failures.isEmpty());
}

void tst_QtSpeaker::stoppedMidwayAndSaidAgain()
{
    Listening l;
    l.speaker.say({ QStringLiteral("a long sentence, which is stopped before it has been "
                                   "spoken to the end, so that nothing more of it is heard.") });
    l.watchEngine();
    QTRY_COMPARE_WITH_TIMEOUT(l.speaker.state(), QTextToSpeech::Speaking, kSpeechMs);
    l.heard.clear();
    l.speaker.stop();
    // The end of what was stopped is never told, also when the next words come at once: the
    // engine's Ready for the stop comes before it speaks them, and is not their end.
    l.speaker.say({ QStringLiteral("short.") });
    QTRY_COMPARE_WITH_TIMEOUT(l.spoken, 1, kSpeechMs);
    const qsizetype speaking = l.heard.indexOf(QStringLiteral("Speaking"));
    QVERIFY2(speaking >= 0 && l.heard.indexOf(QStringLiteral("spoken")) > speaking,
        qPrintable(l.heard.join(u' ')));
    QCOMPARE(l.speaker.state(), QTextToSpeech::Ready);
    QVERIFY(l.failures.isEmpty());
}

void tst_QtSpeaker::rateGivenBeforeTheVoiceStarts()
{
    Listening l;
    l.speaker.setRate(0.6);
    l.speaker.say({ QStringLiteral("fast.") });
    QTRY_COMPARE_WITH_TIMEOUT(l.spoken, 1, kSpeechMs);
    auto *engine = l.speaker.findChild<QTextToSpeech *>();
    QVERIFY(engine);
    QCOMPARE(engine->rate(), 0.6);
}

void tst_QtSpeaker::noServiceIsTold()
{
    // As on a machine without Qt's plugin for the service: told at once, with what to install.
    Listening l(QStringLiteral("no-such-engine"));
    l.speaker.prepare();
    QCOMPARE(l.failures.size(), 1);
    QVERIFY(l.failures.first().contains(QLatin1String("speech-dispatcher")));
    QVERIFY(l.failures.first().contains(QLatin1String("qt6-speech-speechd-plugin")));
    l.speaker.say({ QStringLiteral("words.") });
    QCOMPARE(l.failures.size(), 2);
    QCOMPARE(l.spoken, 0);
}

QTEST_GUILESS_MAIN(tst_QtSpeaker)
#include "tst_qtspeaker.moc"
