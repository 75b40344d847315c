#include "controls/twips.h"
#include "testing/scaledshots.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

// The real program on a screen scaled twice over (QT_SCALE_FACTOR=2) against the same program
// unscaled, on one screen of 2560 x 1600: the menu bar, where there is one, twice as tall, every
// control at twice its place and size below it, its caption drawn sharp at the screen's
// resolution, and an icon large enough for the scaled title bar. One test program for both
// programs, each with its own table; PROGRAM_UNDER_TEST says which it runs.
class tst_ScaledX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void menuBarScalesWithTheScreen();
    void controlsScaleWithTheScreen_data();
    void controlsScaleWithTheScreen();
    void iconIsLargeEnoughWhenScaled();

private:
    WindowShot m_unscaled;
    WindowShot m_scaled;
};

namespace {

const QColor kLightYellow(255, 255, 128);

struct Program
{
    QString file; // the program's file name
    QString title;
    bool menuBar;
    QRect textBox; // looked at to know that the window is painted
    QList<scaledshots::Control> controls;
};

const QList<Program> &programs()
{
    static const QList<Program> all = {
        { QStringLiteral("Marquo"), QStringLiteral("Glidetape Reader"), false,
            twipsRect(2040, 1920, 12135, 675), scaledshots::marquoControls() },
        { QStringLiteral("Pagrando"), QStringLiteral("Lowsight Tool"), true,
            twipsRect(1200, 3240, 12615, 4215), scaledshots::pagrandoControls() },
    };
    return all;
}

const Program *programUnderTest()
{
    const QString file = QFileInfo(qEnvironmentVariable("PROGRAM_UNDER_TEST")).fileName();
    for (const Program &p : programs())
        if (p.file == file)
            return &p;
    return nullptr;
}

} // namespace

void tst_ScaledX11::initTestCase()
{
    const Program *program = programUnderTest();
    QVERIFY2(program, "PROGRAM_UNDER_TEST names neither program");
    for (WindowShot *shot : { &m_unscaled, &m_scaled }) {
        const qreal scale = shot == &m_unscaled ? 1 : 2;
        scaledshots::shoot(*shot, program->title, scale, program->textBox, kLightYellow,
            program->menuBar, scaledshots::kWindowColour);
        if (QTest::currentTestFailed())
            return;
        shot->image.save(QDir::current().filePath(
            QStringLiteral("%1-scale%2.png").arg(program->file.toLower()).arg(scale)));
    }
}

void tst_ScaledX11::menuBarScalesWithTheScreen()
{
    if (!programUnderTest()->menuBar)
        QSKIP("this window has no menu bar");
    // Its height comes from the desktop font's metrics, hinted to whole pixels at each size.
    QVERIFY2(qAbs(m_scaled.menuBarHeight - 2 * m_unscaled.menuBarHeight) <= 2,
        qPrintable(QStringLiteral("menu bar %1 px unscaled, %2 px scaled")
                       .arg(m_unscaled.menuBarHeight)
                       .arg(m_scaled.menuBarHeight)));
}

void tst_ScaledX11::controlsScaleWithTheScreen_data()
{
    const Program *program = programUnderTest();
    scaledshots::addControlRows(program ? program->controls : QList<scaledshots::Control>());
}

void tst_ScaledX11::controlsScaleWithTheScreen()
{
    QFETCH(scaledshots::Control, control);
    scaledshots::compareControl(m_unscaled, m_scaled, control);
}

void tst_ScaledX11::iconIsLargeEnoughWhenScaled()
{
    // The title bar of a window scaled twice over shows its icon at twice the size: the window
    // must offer a picture of 48 px (Marquo's largest; beside Pagrando's one 32 px picture, the
    // drawing that goes with it) rather than blow up a small one.
    const QList<QSize> &sizes = m_scaled.icons;
    QVERIFY2(std::any_of(sizes.begin(), sizes.end(),
                 [](QSize s) { return s.width() >= 48 && s.height() >= 48; }),
        qPrintable(QStringLiteral("%1 pictures, none of 48 px").arg(sizes.size())));
}

QTEST_MAIN(tst_ScaledX11)
#include "tst_scaled_x11.moc"
