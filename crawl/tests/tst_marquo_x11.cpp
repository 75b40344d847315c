#include "controls/twips.h"
#include "testing/x11app.h"

#include <QDir>
#include <QTest>

// The real Marquo in a real X server with a window manager: it must open maximized and show its
// colours where its controls are.
class tst_MarquoX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensMaximizedInItsColours();
    void windowMatchesItsMenuEntry();
};

void tst_MarquoX11::opensMaximizedInItsColours()
{
    X11App app(QStringLiteral("Glidetape Reader"));
    QVERIFY2(app.started(), qPrintable(app.program()));
    QVERIFY2(app.waitUntilMaximized(), qPrintable(app.windowState()));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect client;
    // The window manager may settle the maximized size in a second step.
    QTRY_VERIFY2((client = app.clientArea()).width() == screen.width(),
        qPrintable(QStringLiteral("client area %1x%2").arg(client.width()).arg(client.height())));
    QVERIFY(client.height() > screen.height() - 60);

    const QColor window(128, 128, 255), red(255, 128, 128), green(128, 255, 128),
        yellow(255, 255, 128);
    const QRect box = twipsRect(2040, 1920, 12135, 675);
    QImage shot;
    // The controls are placed in device-independent pixels; the screenshot is in the screen's.
    QTRY_VERIFY(
        (shot = X11App::screenshot()).pixelColor(app.toScreen(box, client.topLeft()).center())
        == yellow);
    shot.save(QDir::current().filePath(QStringLiteral("marquo-x11.png")));
    // A point well inside each control, away from its caption, and two of the bare window.
    app.verifyColours(shot, client.topLeft(),
        { { "Load", twipsRect(360, 1200, 1215, 495), red },
            { "Start", twipsRect(360, 1920, 1215, 495), green },
            { "Faster", twipsRect(360, 2640, 1215, 495), red },
            { "Slower", twipsRect(360, 3360, 1215, 495), yellow },
            { "Pause", twipsRect(360, 4080, 1215, 495), green }, { "crawl box", box, yellow },
            { "window", QRect(client.width() - 40, client.height() - 40, 20, 20), window },
            { "window between buttons", QRect(fromTwips(360), fromTwips(1695) + 4, 40, 10),
                window } });
}

void tst_MarquoX11::windowMatchesItsMenuEntry()
{
    verifyWindowMatchesMenuEntry(QStringLiteral("Glidetape Reader"),
        QStringLiteral(READING_AIDS_DESKTOP_ENTRY), QStringLiteral("Marquo"));
}

QTEST_MAIN(tst_MarquoX11)
#include "tst_marquo_x11.moc"
