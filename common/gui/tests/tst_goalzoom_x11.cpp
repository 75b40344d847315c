#include "testing/scaledshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The real program at the largest step a reader of its screen would use, started as the next run
// after one that zoomed there (its setting stored) and with the README's sample text: 300 % on a
// screen of 1920 x 1080, 400 % on one of 2560 x 1440, both far past the step at which the
// window as designed fits. Every button stays on the screen, the text box spans the screen's
// width, and the letters typed or paged into it stand inside it; on 1920 x 1080 the File Open
// window opens at 200 % twice the size it has at 100 %. One test program for both programs and
// both screens; PROGRAM_UNDER_TEST says which program it runs, the screen which step. The
// screenshots are left in the test's folder.
class tst_GoalZoomX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyButtonOnTheScreen();
    void textBoxAcrossTheScreen();
    void fileOpenWindowAtTheZoom();

private:
    QImage m_shot;
    QRect m_client;
    QRect m_box;
};

namespace {

const QColor kLightYellow(255, 255, 128);

struct Program
{
    QString file;
    QString title;
    QList<QColor> buttons; // the faces of its buttons, each at least once on the screen
    QStringList keys; // what is done with the sample loaded, before the shot
};

const Program *programUnderTest()
{
    static const QList<Program> all = {
        { QStringLiteral("Marquo"), QStringLiteral("Glidetape Reader"),
            { QColor(255, 128, 128), QColor(128, 255, 128), kLightYellow },
            // Words typed into the crawl box show at once, and then the crawl starts.
            { QStringLiteral("type:Once upon a time"), QStringLiteral("F5") } },
        { QStringLiteral("Pagrando"), QStringLiteral("Lowsight Tool"),
            { QColor(255, 255, 0), QColor(0, 255, 0), QColor(255, 128, 128) },
            // The first page at once, without waiting for the timer.
            { QStringLiteral("alt+Right") } },
    };
    const QString file = QFileInfo(qEnvironmentVariable("PROGRAM_UNDER_TEST")).fileName();
    for (const Program &p : all)
        if (p.file == file)
            return &p;
    return nullptr;
}

int goalStep()
{
    return QGuiApplication::primaryScreen()->size().width() >= 2560 ? 400 : 300;
}

// A program's settings with the zoom `percent`, as the run before left them.
bool storeZoom(const QTemporaryDir &config, const QString &program, int percent)
{
    if (!QDir().mkpath(config.filePath(QStringLiteral("readingaids"))))
        return false;
    QFile file(config.filePath(QStringLiteral("readingaids/%1.conf").arg(program)));
    return file.open(QIODevice::WriteOnly)
        && file.write(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n') > 0;
}

// The text box: the rows of `shot` within `client` in which the box's colour runs across most
// of the window's width.
QRect wideBand(const QImage &shot, QRect client, const QColor &colour)
{
    QRect band;
    for (int y = client.top(); y <= client.bottom(); ++y) {
        int run = 0, longest = 0, end = 0;
        for (int x = client.left(); x <= client.right(); ++x) {
            run = shot.pixelColor(x, y) == colour ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                end = x;
            }
        }
        if (longest > client.width() * 3 / 4)
            band |= QRect(end - longest + 1, y, longest, 1);
    }
    return band;
}

} // namespace

void tst_GoalZoomX11::initTestCase()
{
    const Program *program = programUnderTest();
    QVERIFY2(program, "PROGRAM_UNDER_TEST names neither program");
    QTemporaryDir config;
    QVERIFY(config.isValid() && storeZoom(config, program->file, goalStep()));
    X11App app(program->title, 1, config.path(), { QStringLiteral(READING_AIDS_SAMPLE) });
    QVERIFY2(app.started(), qPrintable(app.program()));
    m_client = app.waitUntilFullWidth();
    QVERIFY2(!m_client.isEmpty(), qPrintable(app.windowState()));
    // Loaded once its words are counted or its text is ready: then the keys.
    QTRY_VERIFY(!(m_box = wideBand(X11App::screenshot(), m_client, kLightYellow)).isEmpty());
    for (const QString &key : program->keys) {
        if (key.startsWith(QLatin1String("type:")))
            QVERIFY(X11App::xdotool({ QStringLiteral("type"), QStringLiteral("--delay"),
                QStringLiteral("5"), key.mid(5) }));
        else
            QVERIFY(app.pressKeys({ key }));
    }
    // The letters, whichever came, dark on the box's colour inside it.
    QTRY_VERIFY_WITH_TIMEOUT(
        X11App::inkIn(m_shot = X11App::screenshot(), m_box.adjusted(8, 8, -8, -8)) > 2000, 15000);
    m_box = wideBand(m_shot, m_client, kLightYellow);
    m_shot.save(QDir::current().filePath(
        QStringLiteral("%1-%2.png").arg(program->file.toLower()).arg(goalStep())));
}

void tst_GoalZoomX11::everyButtonOnTheScreen()
{
    // Each button's face shows inside the window, none cut off at its edges.
    for (const QColor &face : programUnderTest()->buttons) {
        const QRect whole = scaledshots::boundsOf(m_shot, m_shot.rect(), face);
        QVERIFY2(!whole.isEmpty(), qPrintable(face.name()));
        QVERIFY2(m_client.adjusted(1, 1, -1, -1).contains(whole),
            qPrintable(QStringLiteral("%1 at %2 in a window at %3")
                           .arg(face.name(), scaledshots::describe(whole),
                               scaledshots::describe(m_client))));
    }
}

void tst_GoalZoomX11::textBoxAcrossTheScreen()
{
    // Across nearly all the window's width, whole inside it, taller than a line at the step.
    QVERIFY2(m_client.contains(m_box) && m_box.width() > m_client.width() * 9 / 10,
        qPrintable(scaledshots::describe(m_box)));
    const int line = qRound(24 * goalStep() / 100.0 * 96 / 72);
    QVERIFY2(m_box.height() > line, qPrintable(scaledshots::describe(m_box)));
    // The ink within it stays clear of its edges: nothing runs off.
    const QRect ink = scaledshots::inkBounds(m_shot, m_box.adjusted(2, 2, -2, -2), kLightYellow);
    QVERIFY2(m_box.adjusted(2, 2, -2, -2).contains(ink), qPrintable(scaledshots::describe(ink)));
}

void tst_GoalZoomX11::fileOpenWindowAtTheZoom()
{
    if (goalStep() != 300)
        QSKIP("looked at on the screen of 1920 x 1080");
    const Program *program = programUnderTest();
    // The File Open window of a run at 100 % and of one at 200 %, each opened with Ctrl+O.
    QList<QSize> sizes;
    for (const int percent : { 100, 200 }) {
        QTemporaryDir config;
        QVERIFY(config.isValid() && storeZoom(config, program->file, percent));
        X11App app(program->title, 1, config.path());
        QVERIFY2(app.started(), qPrintable(app.program()));
        QVERIFY2(!app.waitUntilFullWidth().isEmpty(), qPrintable(app.windowState()));
        QVERIFY(app.pressKeys({ QStringLiteral("ctrl+o") }));
        X11App dialog(QStringLiteral("File Open"), X11App::AlreadyRunning());
        QTRY_VERIFY_WITH_TIMEOUT(X11App::windowIsUp(QStringLiteral("File Open")), 15000);
        QTRY_VERIFY(dialog.clientArea().width() > 100);
        sizes.append(dialog.clientArea().size());
        if (percent == 200) {
            const QRect area = dialog.clientArea();
            QTRY_VERIFY(X11App::inkIn(X11App::screenshot(), area) > 1000);
            X11App::screenshot().save(QDir::current().filePath(
                QStringLiteral("%1-open-200.png").arg(program->file.toLower())));
            QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(area));
        }
    }
    const auto twice = [](int small, int large) {
        return qAbs(large - 2 * small) <= small / 10;
    };
    QVERIFY2(
        twice(sizes[0].width(), sizes[1].width()) && twice(sizes[0].height(), sizes[1].height()),
        qPrintable(QStringLiteral("%1 x %2 at 100 %, %3 x %4 at 200 %")
                       .arg(sizes[0].width())
                       .arg(sizes[0].height())
                       .arg(sizes[1].width())
                       .arg(sizes[1].height())));
}

QTEST_MAIN(tst_GoalZoomX11)
#include "tst_goalzoom_x11.moc"
