#include "controls/twips.h"
#include "testing/x11app.h"

#include <QColor>
#include <QTest>

// Both programs for real, given "-" and a pipe from this test as their standard input, as the
// last program of a pipeline: the text written is loaded once the writer is done, and while it
// is not, closing the window ends the program at once.
class tst_PipedTextX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadedWhenTheWriterIsDone_data();
    void loadedWhenTheWriterIsDone();
    void closedWhileTheWriterGoesOn_data();
    void closedWhileTheWriterGoesOn();
};

namespace {

const QColor kWindowColour(128, 128, 255);

void programs()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::newRow("Marquo") << QStringLiteral(READING_AIDS_MARQUO) << "Glidetape Reader";
    QTest::newRow("Pagrando") << QStringLiteral(READING_AIDS_PAGRANDO) << "Lowsight Tool";
}

} // namespace

void tst_PipedTextX11::loadedWhenTheWriterIsDone_data()
{
    programs();
}

void tst_PipedTextX11::loadedWhenTheWriterIsDone()
{
    QFETCH(QString, program);
    QFETCH(QString, title);

    X11App app(title, program, { QStringLiteral("--"), QStringLiteral("-") }, {});
    QVERIFY(app.started());
    const QRect client = app.waitUntilFullWidth();
    QVERIFY(!client.isEmpty());
    const bool marquo = title == QLatin1String("Glidetape Reader");
    // Where the text shows: Glidetape Reader's word count, or Lowsight Tool's page box (below
    // its menu bar, left of its scroll bar), which the next page key fills. Both are measured
    // once the window has painted them: the word count's "0", the menu bar and the empty box.
    QRect shows;
    int before = 0;
    QTRY_VERIFY([&] {
        const QImage shot = X11App::screenshot();
        const int menu = marquo ? 0 : X11App::menuBarHeight(shot, client, kWindowColour, 60);
        shows = app.toScreen(
            marquo ? twipsRect(2280, 120, 855, 375) : twipsRect(1300, 3300, 8000, 2000),
            client.topLeft() + QPoint(0, menu));
        before = X11App::inkIn(shot, shows);
        return marquo ? before > 0 : menu > 0 && before == 0;
    }());

    // More than a pipe holds, written in two goes.
    const QByteArray words = QByteArray("word ").repeated(20'000);
    QVERIFY(app.writeToInput(words));
    QVERIFY(app.writeToInput(words));
    app.closeInput();
    if (marquo) {
        // 40,000 takes more ink than 0.
        QTRY_VERIFY_WITH_TIMEOUT(X11App::inkIn(X11App::screenshot(), shows) > 2 * before, 15000);
    } else {
        QCOMPARE(before, 0);
        QTRY_VERIFY_WITH_TIMEOUT((app.pressKeys({ QStringLiteral("alt+Right") }),
                                     X11App::inkIn(X11App::screenshot(), shows) > 0),
            15000);
    }
    QVERIFY(app.pressKeys({ QStringLiteral("ctrl+q") }));
    QCOMPARE(app.waitForExit(30000), 0);
}

void tst_PipedTextX11::closedWhileTheWriterGoesOn_data()
{
    programs();
}

void tst_PipedTextX11::closedWhileTheWriterGoesOn()
{
    QFETCH(QString, program);
    QFETCH(QString, title);

    X11App app(title, program, { QStringLiteral("-") }, {});
    QVERIFY(app.started());
    QVERIFY(!app.waitUntilFullWidth().isEmpty());
    QVERIFY(app.writeToInput("the beginning of a text whose writer never finishes"));
    // Esc ends the reading, and closing the window ends the program, the writer still there.
    QVERIFY(app.pressKeys({ QStringLiteral("Escape") }));
    QVERIFY(app.pressKeys({ QStringLiteral("alt+F4") }));
    QCOMPARE(app.waitForExit(30000), 0);
}

QTEST_MAIN(tst_PipedTextX11)
#include "tst_pipedtext_x11.moc"
