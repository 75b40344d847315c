#include "controls/twips.h"
#include "testing/tempfiles.h"
#include "testing/x11app.h"

#include <QColor>
#include <QFile>
#include <QTest>

// Both programs for real, each loading a file that comes ever so slowly (see slowreads.cpp), so
// that the load never ends on its own: the window goes on answering, and closing it ends the
// program at once, with exit status 0.
class tst_LoadsX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAnswersAndClosesWhileLoading_data();
    void windowAnswersAndClosesWhileLoading();
};

namespace {

const QColor kBoxColour(255, 255, 128);

// How many pixels of the screen show the text boxes' light yellow.
int boxPixels()
{
    const QImage shot = X11App::screenshot();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += shot.pixelColor(x, y) == kBoxColour;
    return count;
}

} // namespace

void tst_LoadsX11::windowAnswersAndClosesWhileLoading_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("pages"); // a page of the text there was turned meanwhile

    const QString marquo = QStringLiteral(READING_AIDS_MARQUO);
    const QString pagrando = QStringLiteral(READING_AIDS_PAGRANDO);
    QTest::newRow("Marquo, Ctrl+Q") << marquo << "Glidetape Reader"
                                    << "ctrl+q" << false;
    QTest::newRow("Marquo, the window closed") << marquo << "Glidetape Reader"
                                               << "alt+F4" << false;
    QTest::newRow("Pagrando, Ctrl+Q") << pagrando << "Lowsight Tool"
                                      << "ctrl+q" << true;
    QTest::newRow("Pagrando, the window closed") << pagrando << "Lowsight Tool"
                                                 << "alt+F4" << true;
}

void tst_LoadsX11::windowAnswersAndClosesWhileLoading()
{
    QFETCH(QString, program);
    QFETCH(QString, title);
    QFETCH(QString, close);
    QFETCH(bool, pages);

    TempFiles files;
    // Some 400 pages of text, read at a page a tenth of a second: more than the whole test.
    const QString path = files.write(
        QStringLiteral("book.slow.txt"), QByteArray("Once upon a time, slowly. ").repeated(60000));
    const QString reading = path + QStringLiteral(".reading");
    // Lowsight Tool starts with a text it can page while the slow one loads.
    const QString first = files.write(QStringLiteral("first.txt"), "a page of large print");
    X11App app(title, program, { pages ? first : path },
        { QStringLiteral("LD_PRELOAD=" READING_AIDS_SLOW_READS),
            // The sanitizers' runtime need not come first for a library this small.
            QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS")
                + QStringLiteral(":verify_asan_link_order=0") });
    QVERIFY(app.started());
    const QRect client = app.waitUntilFullWidth();
    QVERIFY(!client.isEmpty());
    if (pages) {
        // The slow file chosen in the File Open window, from the keyboard.
        QVERIFY(app.pressKeys({ QStringLiteral("ctrl+o") }));
        QTRY_VERIFY_WITH_TIMEOUT(X11App::windowIsUp(QStringLiteral("File Open")), 15000);
        QVERIFY(X11App::xdotool(
            { QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("File Open"),
                QStringLiteral("windowactivate"), QStringLiteral("--sync") }));
        QVERIFY(X11App::xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+a") }));
        QVERIFY(X11App::xdotool({ QStringLiteral("type"), path }));
        QVERIFY(X11App::xdotool({ QStringLiteral("key"), QStringLiteral("Return") }));
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reading), 15000);

    if (pages) {
        // A page of the text there was comes up, while the new one loads.
        // The left of the page box, away from its scroll bar, below the menu bar.
        const int menu
            = X11App::menuBarHeight(X11App::screenshot(), client, QColor(128, 128, 255), 60);
        QVERIFY(menu > 0);
        const QRect box
            = app.toScreen(twipsRect(1300, 3300, 8000, 2000), client.topLeft() + QPoint(0, menu));
        QCOMPARE(X11App::inkIn(X11App::screenshot(), box), 0);
        QVERIFY(app.pressKeys({ QStringLiteral("alt+Right") }));
        QTRY_VERIFY_WITH_TIMEOUT(X11App::inkIn(X11App::screenshot(), box) > 0, 15000);
    }

    // The window answers meanwhile: a zoom step shows.
    const int before = boxPixels();
    QVERIFY(app.pressKeys({ QStringLiteral("ctrl+plus") }));
    QTRY_VERIFY_WITH_TIMEOUT(boxPixels() > before, 15000);

    QVERIFY(app.pressKeys({ close }));
    QCOMPARE(app.waitForExit(30000), 0);
}

QTEST_MAIN(tst_LoadsX11)
#include "tst_loads_x11.moc"
