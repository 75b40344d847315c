// docshots: works Marquo or Pagrando as a user would and photographs it at work, for the README
// and the AppStream metainfo. Runs inside tools/with-x11-session; tools/take-screenshots calls it.
//
//   docshots marquo|pagrando SAMPLE.txt OUT.png
//
// The program comes from PROGRAM_UNDER_TEST. It is started maximized, its Load button clicked,
// the sample's path typed into the File Open window, and its Start button clicked; the picture
// is taken once the text is under way: a few seconds into the crawl, or once the first page is
// up. Clicks and keys go through xdotool, to the real window.

#include "controls/twips.h"
#include "testing/x11app.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

const QColor kWindow(128, 128, 255);

struct Program
{
    const char *name;
    QString title;
    bool menuBar;
    QRect load; // in device-independent pixels from the canvas
    QRect start;
    QRect box; // where the text shows
    QColor boxColour;
    int settleMs; // how long the text runs before the picture
};

const Program kPrograms[] = {
    { "marquo", QStringLiteral("Glidetape Reader"), false, twipsRect(360, 1200, 1215, 495),
        twipsRect(360, 1920, 1215, 495), twipsRect(2040, 1920, 12135, 675), QColor(255, 255, 128),
        5500 },
    { "pagrando", QStringLiteral("Lowsight Tool"), true, twipsRect(1080, 1680, 1815, 855),
        twipsRect(3120, 1680, 1695, 855), twipsRect(1200, 3240, 12615, 4215), QColor(255, 255, 128),
        500 },
};

bool fail(const char *what)
{
    std::fprintf(stderr, "docshots: %s\n", what);
    return false;
}

bool click(QPoint at)
{
    return X11App::xdotool({ QStringLiteral("mousemove"), QString::number(at.x()),
        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1") });
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QTest::qWait(100);
    }
    return condition();
}

bool shoot(const Program &program, const QString &sample, const QString &out)
{
    X11App app(program.title);
    if (!app.started())
        return fail("the program did not start");
    const QRect client = app.waitUntilFullWidth();
    if (client.isEmpty())
        return fail("the program's window did not open maximized across the screen");
    QPoint canvas = client.topLeft();
    if (!waitFor(
            [&] {
                const QImage shot = X11App::screenshot();
                const int menu
                    = program.menuBar ? X11App::menuBarHeight(shot, client, kWindow, 60) : 0;
                canvas = client.topLeft() + QPoint(0, menu);
                return (!program.menuBar || menu >= 15)
                    && shot.pixelColor(app.toScreen(program.box, canvas).center())
                    == program.boxColour;
            },
            10000))
        return fail("the window's controls did not show");

    if (!click(app.toScreen(program.load, canvas).center()))
        return fail("cannot click Load");
    const QString dialog = QStringLiteral("File Open");
    if (!waitFor([&] { return X11App::windowIsUp(dialog); }, 10000))
        return fail("the File Open window did not open");
    QTest::qWait(300);
    // The name box has the keyboard; what it holds ("*.Txt") gives way to the sample's path.
    if (!X11App::xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+a") })
        || !X11App::xdotool({ QStringLiteral("type"), QStringLiteral("--delay"),
            QStringLiteral("5"), QFileInfo(sample).absoluteFilePath() })
        || !X11App::xdotool({ QStringLiteral("key"), QStringLiteral("Return") }))
        return fail("cannot type into the File Open window");
    if (!waitFor([&] { return !X11App::windowIsUp(dialog); }, 10000))
        return fail("the File Open window did not close");
    QTest::qWait(300);

    if (!click(app.toScreen(program.start, canvas).center()))
        return fail("cannot click Start");
    // Out of the way of the controls, should the pointer ever show in the picture.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    X11App::xdotool({ QStringLiteral("mousemove"), QString::number(screen.right()),
        QString::number(screen.bottom()) });
    const QRect box = app.toScreen(program.box, canvas).adjusted(4, 4, -4, -4);
    if (!waitFor([&] { return X11App::inkIn(X11App::screenshot(), box) > 200; }, 20000))
        return fail("no text appeared in the box");
    QTest::qWait(program.settleMs);

    const QImage shot = X11App::screenshot();
    if (X11App::inkIn(shot, box) <= 200)
        return fail("the text left the box");
    if (!shot.save(out, "PNG"))
        return fail("cannot write the picture");
    std::printf("docshots: %s\n", qPrintable(out));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4) {
        for (const Program &program : kPrograms) {
            if (args[1] == QLatin1String(program.name))
                return shoot(program, args[2], args[3]) ? 0 : 1;
        }
    }
    std::fprintf(stderr, "usage: docshots marquo|pagrando SAMPLE.txt OUT.png\n");
    return 2;
}
