#include "controls/twips.h"
#include "testing/x11app.h"

#include <QDir>
#include <QTest>

// The real Pagrando in a real X server with a window manager: it must open maximized, with its
// menu bar, and show its colours where its controls are.
class tst_PagrandoX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensMaximizedWithMenuInItsColours();
    void windowMatchesItsMenuEntry();
};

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

void tst_PagrandoX11::windowMatchesItsMenuEntry()
{
    verifyWindowMatchesMenuEntry(QStringLiteral("Lowsight Tool"),
        QStringLiteral(READING_AIDS_DESKTOP_ENTRY), QStringLiteral("Pagrando"));
}

QTEST_MAIN(tst_PagrandoX11)
#include "tst_pagrando_x11.moc"
