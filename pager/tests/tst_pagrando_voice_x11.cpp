#include "testing/tempfiles.h"
#include "testing/x11app.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real Pagrando reading aloud through the real service, which tools/with-speech-session
// starts and names in SPEECH_SESSION_SPEECHD_PID: the word said is marked on screen, and with the
// service stopped the message comes and the program still ends at Ctrl+Q.
class tst_PagrandoVoiceX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsWhateverTheServiceDoes();

private:
    // Whether `shot` shows a patch of the mark's ground (the page box's black letters' colour)
    // larger than any stroke of a letter: a word marked.
    static bool showsMark(const QImage &shot);
    static int windowsTitled(const QString &title);

    // A bound on waits on a loaded machine, that only ends a test that hangs.
    static constexpr int kHungMs = 60000;
};

bool tst_PagrandoVoiceX11::showsMark(const QImage &shot)
{
    constexpr int side = 12;
    const auto black = [&shot](int x, int y) {
        return qGray(shot.pixel(x, y)) < 32;
    };
    for (int y = 0; y + side < shot.height(); y += side / 2) {
        int run = 0;
        for (int x = 0; x < shot.width(); ++x) {
            run = black(x, y) ? run + 1 : 0;
            if (run < side)
                continue;
            bool solid = true;
            for (int dy = 0; dy < side && solid; ++dy)
                for (int dx = 0; dx < side && solid; ++dx)
                    solid = black(x - dx, y + dy);
            if (solid)
                return true;
        }
    }
    return false;
}

int tst_PagrandoVoiceX11::windowsTitled(const QString &title)
{
    return X11App::run(
        { QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$') })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .size();
}

void tst_PagrandoVoiceX11::endsWhateverTheServiceDoes()
{
    if (!qEnvironmentVariableIsEmpty("SPEECH_SESSION_PROBLEM"))
        QSKIP(qPrintable(
            QStringLiteral("no voice here: ") + qEnvironmentVariable("SPEECH_SESSION_PROBLEM")));
    const pid_t service = pid_t(qEnvironmentVariableIntValue("SPEECH_SESSION_SPEECHD_PID"));
    QVERIFY(service > 0);
    QTemporaryDir config;
    TempFiles files;
    QByteArray text;
    for (int i = 0; i < 8; ++i)
        text += "It was a bright cold day in April, and the clocks were striking thirteen. ";
    const QString title = QStringLiteral("Lowsight Tool");
    X11App app(title, 1, config.path(), { files.write(QStringLiteral("april.txt"), text) });
    QVERIFY2(app.started(), qPrintable(app.program()));
    QVERIFY2(app.waitUntilMaximized(), qPrintable(app.windowState()));
    QTRY_VERIFY_WITH_TIMEOUT(!showsMark(X11App::screenshot()), kHungMs);

    QVERIFY(app.pressKeys({ QStringLiteral("alt+Right"), QStringLiteral("F8") }));
    QTRY_VERIFY_WITH_TIMEOUT(showsMark(X11App::screenshot()), kHungMs);

    // Stopped mid-page: the message comes up over the window, and goes with Return.
    QCOMPARE(::kill(service, SIGSTOP), 0);
    QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(title) >= 2, kHungMs);
    QVERIFY(!showsMark(X11App::screenshot()));
    QVERIFY(X11App::xdotool({ QStringLiteral("key"), QStringLiteral("Return") }));
    QTRY_COMPARE_WITH_TIMEOUT(windowsTitled(title), 1, kHungMs);

    // F8 again, with the service still stopped: the voice's thread is caught in a call that
    // never returns, and Ctrl+Q ends the program all the same.
    QVERIFY(app.pressKeys({ QStringLiteral("F8"), QStringLiteral("ctrl+q") }));
    const int status = app.waitForExit(kHungMs);
    ::kill(service, SIGCONT);
    QCOMPARE(status, 0);
}

QTEST_MAIN(tst_PagrandoVoiceX11)
#include "tst_pagrando_voice_x11.moc"
