#include "support/scaledshots.h"
#include "twips.h"

#include <QDir>
#include <QTest>

// The real Pagrando on a screen scaled twice over (QT_SCALE_FACTOR=2) against the same program
// unscaled, on one screen of 2560 x 1600: the menu bar twice as tall, every control at twice its
// place and size below it, its caption drawn sharp at the screen's resolution, and an icon large
// enough for the scaled title bar.
class tst_PagrandoScaledX11 : public QObject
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

const QColor kLightBlue(128, 128, 255), kYellow(255, 255, 0), kGreen(0, 255, 0),
    kLightRed(255, 128, 128), kLightYellow(255, 255, 128);
const QRect kPageBox = twipsRect(1200, 3240, 12615, 4215);

} // namespace

void tst_PagrandoScaledX11::initTestCase()
{
    for (WindowShot *shot : { &m_unscaled, &m_scaled }) {
        const qreal scale = shot == &m_unscaled ? 1 : 2;
        scaledshots::shoot(*shot, QStringLiteral("Lowsight Tool"), scale, kPageBox, kLightYellow,
            true, kLightBlue);
        if (QTest::currentTestFailed())
            return;
        shot->image.save(
            QDir::current().filePath(QStringLiteral("pagrando-scale%1.png").arg(scale)));
    }
}

void tst_PagrandoScaledX11::menuBarScalesWithTheScreen()
{
    // Its height comes from the desktop font's metrics, hinted to whole pixels at each size.
    QVERIFY2(qAbs(m_scaled.menuBarHeight - 2 * m_unscaled.menuBarHeight) <= 2,
        qPrintable(QStringLiteral("menu bar %1 px unscaled, %2 px scaled")
                       .arg(m_unscaled.menuBarHeight)
                       .arg(m_scaled.menuBarHeight)));
}

void tst_PagrandoScaledX11::controlsScaleWithTheScreen_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bevel");
    QTest::addColumn<bool>("caption");

    QTest::newRow("Load Text File") << twipsRect(1080, 1680, 1815, 855) << kYellow << true << true;
    QTest::newRow("Start Reading") << twipsRect(3120, 1680, 1695, 855) << kGreen << true << true;
    QTest::newRow("Pause Reading") << twipsRect(4920, 1680, 1815, 855) << kYellow << true << true;
    QTest::newRow("Stop Reading") << twipsRect(6840, 1680, 1695, 855) << kLightRed << true << true;
    QTest::newRow("page box") << kPageBox << kLightYellow << false << false;
}

void tst_PagrandoScaledX11::controlsScaleWithTheScreen()
{
    QFETCH(QRect, place);
    QFETCH(QColor, colour);
    QFETCH(bool, bevel);
    QFETCH(bool, caption);
    scaledshots::compareControl(m_unscaled, m_scaled, place, colour, kLightBlue, bevel, caption);
}

void tst_PagrandoScaledX11::iconIsLargeEnoughWhenScaled()
{
    // The .ico's one picture is 32 px; the title bar of a window scaled twice over needs the
    // 48 px drawing that goes with it.
    const QList<QSize> &sizes = m_scaled.icons;
    QVERIFY2(std::any_of(sizes.begin(), sizes.end(),
                 [](QSize s) { return s.width() >= 48 && s.height() >= 48; }),
        qPrintable(QStringLiteral("%1 pictures, none of 48 px").arg(sizes.size())));
}

QTEST_MAIN(tst_PagrandoScaledX11)
#include "tst_pagrando_scaled_x11.moc"
