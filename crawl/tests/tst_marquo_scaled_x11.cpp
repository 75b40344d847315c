#include "support/scaledshots.h"
#include "twips.h"

#include <QDir>
#include <QTest>

// The real Marquo on a screen scaled twice over (QT_SCALE_FACTOR=2) against the same program
// unscaled, on one screen of 2560 x 1600: every control at twice its place and size, its caption
// drawn sharp at the screen's resolution, and an icon large enough for the scaled title bar.
class tst_MarquoScaledX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void controlsScaleWithTheScreen_data();
    void controlsScaleWithTheScreen();
    void iconIsLargeEnoughWhenScaled();

private:
    WindowShot m_unscaled;
    WindowShot m_scaled;
};

namespace {

const QColor kLightBlue(128, 128, 255), kLightRed(255, 128, 128), kLightGreen(128, 255, 128),
    kLightYellow(255, 255, 128);
const QRect kCrawlBox = twipsRect(2040, 1920, 12135, 675);

} // namespace

void tst_MarquoScaledX11::initTestCase()
{
    for (WindowShot *shot : { &m_unscaled, &m_scaled }) {
        const qreal scale = shot == &m_unscaled ? 1 : 2;
        scaledshots::shoot(*shot, QStringLiteral("Glidetape Reader"), scale, kCrawlBox,
            kLightYellow, false, kLightBlue);
        if (QTest::currentTestFailed())
            return;
        shot->image.save(QDir::current().filePath(QStringLiteral("marquo-scale%1.png").arg(scale)));
    }
}

void tst_MarquoScaledX11::controlsScaleWithTheScreen_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bevel");
    QTest::addColumn<bool>("caption");

    QTest::newRow("Number of Words label")
        << twipsRect(240, 120, 2055, 375) << kLightBlue << false << true;
    QTest::newRow("word count") << twipsRect(2280, 120, 855, 375) << kLightBlue << false << true;
    QTest::newRow("Elapsed Time label")
        << twipsRect(4080, 360, 2895, 375) << kLightBlue << false << true;
    QTest::newRow("Load") << twipsRect(360, 1200, 1215, 495) << kLightRed << true << true;
    QTest::newRow("Start") << twipsRect(360, 1920, 1215, 495) << kLightGreen << true << true;
    QTest::newRow("Faster") << twipsRect(360, 2640, 1215, 495) << kLightRed << true << true;
    QTest::newRow("Slower") << twipsRect(360, 3360, 1215, 495) << kLightYellow << true << true;
    QTest::newRow("Pause") << twipsRect(360, 4080, 1215, 495) << kLightGreen << true << true;
    QTest::newRow("crawl box") << kCrawlBox << kLightYellow << false << false;
}

void tst_MarquoScaledX11::controlsScaleWithTheScreen()
{
    QFETCH(QRect, place);
    QFETCH(QColor, colour);
    QFETCH(bool, bevel);
    QFETCH(bool, caption);
    scaledshots::compareControl(m_unscaled, m_scaled, place, colour, kLightBlue, bevel, caption);
}

void tst_MarquoScaledX11::iconIsLargeEnoughWhenScaled()
{
    // The title bar of a window scaled twice over shows its icon at twice the size: the window
    // must offer its largest picture, 48 px, rather than blow up a small one.
    const QList<QSize> &sizes = m_scaled.icons;
    QVERIFY2(std::any_of(sizes.begin(), sizes.end(),
                 [](QSize s) { return s.width() >= 48 && s.height() >= 48; }),
        qPrintable(QStringLiteral("%1 pictures, none of 48 px").arg(sizes.size())));
}

QTEST_MAIN(tst_MarquoScaledX11)
#include "tst_marquo_scaled_x11.moc"
