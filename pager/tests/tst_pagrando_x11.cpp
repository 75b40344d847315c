#include "controls/twips.h"
#include "files/filestamp.h"
#include "store/readingplaces.h"
#include "store/storefile.h"
#include "testing/x11app.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The real Pagrando in a real X server with a window manager: it must open maximized, with its
// menu bar, and show its colours where its controls are.
class tst_PagrandoX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensMaximizedWithMenuInItsColours();
    void windowMatchesItsMenuEntry();
    void twoWindowsKeepEveryPlaceAndSetting();
};

namespace {

// xdotool's words for `keys` pressed in the window of the program `app` (there may be more of
// the same title), made the active one first, as a click on it would.
QStringList inWindowOf(const X11App &app, const QStringList &keys)
{
    QStringList command { QStringLiteral("search"), QStringLiteral("--sync"),
        QStringLiteral("--pid"), QString::number(app.processId()), QStringLiteral("--name"),
        QStringLiteral("Lowsight Tool"), QStringLiteral("windowactivate"),
        QStringLiteral("--sync") };
    if (!keys.isEmpty())
        command << QStringLiteral("key") << QStringLiteral("--clearmodifiers") << keys;
    return command;
}

} // namespace

void tst_PagrandoX11::opensMaximizedWithMenuInItsColours()
{
    X11App app(QStringLiteral("Lowsight Tool"));
    QVERIFY2(app.started(), qPrintable(app.program()));
    QVERIFY2(app.waitUntilMaximized(), qPrintable(app.windowState()));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect client;
    QTRY_VERIFY((client = app.clientArea()).width() == screen.width());
    QVERIFY(client.height() > screen.height() - 60);

    const QColor window(128, 128, 255), yellow(255, 255, 0), green(0, 255, 0), red(255, 128, 128),
        pale(255, 255, 128);
    const QPoint pageCorner = twipsRect(1200, 3240, 12615, 4215).topLeft() + QPoint(10, 10);
    QImage shot;
    int menuHeight = 0;
    // The menu bar is the band at the top of the window that is not the window's colour; the
    // controls are placed below it.
    QTRY_VERIFY([&] {
        shot = X11App::screenshot();
        menuHeight = X11App::menuBarHeight(shot, client, window, 60);
        return menuHeight >= 15 && menuHeight < 60
            && shot.pixelColor(app.toScreen(QRect(pageCorner, QSize(1, 1)),
                                      client.topLeft() + QPoint(0, menuHeight))
                                   .topLeft())
            == pale;
    }());
    shot.save(QDir::current().filePath(QStringLiteral("pagrando-x11.png")));

    app.verifyColours(shot, client.topLeft() + QPoint(0, menuHeight),
        { { "Load Text File", twipsRect(1080, 1680, 1815, 855), yellow },
            { "Start Reading", twipsRect(3120, 1680, 1695, 855), green },
            { "Pause Reading", twipsRect(4920, 1680, 1815, 855), yellow },
            { "Stop Reading", twipsRect(6840, 1680, 1695, 855), red },
            { "page box", QRect(pageCorner, QSize(10, 10)), pale },
            { "window", QRect(client.width() - 40, client.height() - menuHeight - 40, 20, 20),
                window },
            { "credit dot's surroundings", twipsRect(12240, 840, 1215, 495), window } });
}

void tst_PagrandoX11::twoWindowsKeepEveryPlaceAndSetting()
{
    // Two Lowsight Tools on two books, sharing their settings and state, each moved on and each
    // changing a setting, closed one right after the other (as at logout): every place, the one
    // kept before them and both settings are there for the next run.
    QTemporaryDir home, books;
    QVERIFY(home.isValid() && books.isValid());
    const auto book = [&books](const QString &name) {
        QFile file(books.filePath(name));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QByteArray("Large print, please. ").repeated(40)) <= 0)
            qFatal("cannot write a book");
        return file.fileName();
    };
    const QString a = book(QStringLiteral("a.txt")), b = book(QStringLiteral("b.txt")),
                  c = book(QStringLiteral("c.txt"));
    const QString stateFile = home.filePath(QStringLiteral("state/readingaids/Pagrando.state"));
    {
        StoreFile state(stateFile, StoreFile::Privacy::Private);
        ReadingPlaces(state).remember(stampOf(c), 200);
    }
    X11App first(QStringLiteral("Lowsight Tool"), 1, home.path(), { a });
    X11App second(QStringLiteral("Lowsight Tool"), 1, home.path(), { b });
    QVERIFY2(first.started() && second.started(), qPrintable(first.program()));

    const QColor window(128, 128, 255);
    const QRect pageBox = twipsRect(1200, 3240, 12615, 4215);
    for (X11App *app : { &first, &second }) {
        QVERIFY(X11App::xdotool(inWindowOf(*app, {})));
        QRect client;
        QTRY_VERIFY(!(client = app->clientArea()).isEmpty());
        // A page turned before the book is in does nothing: turned until the first page shows.
        const auto pageUp = [&] {
            const QImage shot = X11App::screenshot();
            const int menu = X11App::menuBarHeight(shot, client, window, 60);
            return menu >= 15
                && X11App::inkIn(shot, app->toScreen(pageBox, client.topLeft() + QPoint(0, menu)))
                > 0;
        };
        bool up = false;
        for (int tries = 0; tries < 20 && !up; ++tries) {
            QVERIFY(X11App::xdotool(inWindowOf(*app, { QStringLiteral("alt+Right") })));
            up = QTest::qWaitFor(pageUp, 2000);
        }
        QVERIFY(up);
        QVERIFY(X11App::xdotool(inWindowOf(*app, { QStringLiteral("alt+Right") })));
    }
    QVERIFY(X11App::xdotool(inWindowOf(first, { QStringLiteral("ctrl+plus") })));
    QVERIFY(X11App::xdotool(inWindowOf(second, { QStringLiteral("F9") })));
    const QString settingsFile = home.filePath(QStringLiteral("readingaids/Pagrando.conf"));
    QTRY_COMPARE(StoreFile(settingsFile).values().size(), 2);

    // The second told while the first is still closing. xdotool may fail once the window it
    // pressed the keys in is gone, and a key pressed while the window manager hands the focus
    // on may be lost: whether each program ended is what tells, and the key is pressed again
    // until it has.
    X11App::xdotool(inWindowOf(first, { QStringLiteral("ctrl+q") }));
    X11App::xdotool(inWindowOf(second, { QStringLiteral("ctrl+q") }));
    for (X11App *app : { &first, &second }) {
        for (int tries = 0;
             tries < 5 && !QTest::qWaitFor([app] { return !app->isRunning(); }, 5000); ++tries)
            X11App::xdotool(inWindowOf(*app, { QStringLiteral("ctrl+q") }));
        QCOMPARE(app->waitForExit(30'000), 0);
    }

    StoreFile state(stateFile, StoreFile::Privacy::Private);
    const ReadingPlaces nextRun(state);
    QVERIFY(nextRun.placeOf(stampOf(a)) > 1);
    QVERIFY(nextRun.placeOf(stampOf(b)) > 1);
    QCOMPARE(nextRun.placeOf(stampOf(c)), 200);
    QCOMPARE(StoreFile(settingsFile).value(QStringLiteral("zoom")), QStringLiteral("125"));
    QCOMPARE(
        StoreFile(settingsFile).value(QStringLiteral("colours")), QStringLiteral("light-on-dark"));
}

void tst_PagrandoX11::windowMatchesItsMenuEntry()
{
    verifyWindowMatchesMenuEntry(QStringLiteral("Lowsight Tool"),
        QStringLiteral(READING_AIDS_DESKTOP_ENTRY), QStringLiteral("Pagrando"));
}

QTEST_MAIN(tst_PagrandoX11)
#include "tst_pagrando_x11.moc"
