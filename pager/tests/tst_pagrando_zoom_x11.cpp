#include "controls/twips.h"
#include "testing/scaledshots.h"
#include "zoom/zoomcontroller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The real Pagrando zoomed with its keys in a real X server, on a screen of 1920 x 1080 that
// holds the design at 150 %: Ctrl+Plus twice makes every control below the menu bar half as
// large again, drawn sharp at the screen's resolution, and the menu bar with them; Ctrl+9 fills
// the screen; the zoom is stored, kept for the restored window and found again by the next run.
class tst_PagrandoZoomX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void menuBarGrowsWithTheZoom();
    void controlsWhereTheFactorPutsThem_data();
    void controlsWhereTheFactorPutsThem();
    void fitRestoreAndTheNextRun();

private:
    QTemporaryDir m_config;
    std::unique_ptr<X11App> m_app;
    QRect m_client;
    WindowShot m_design; // at 100 %
    WindowShot m_zoomed; // after Ctrl+Plus twice
};

namespace {

const QColor kLightBlue(128, 128, 255), kLightYellow(255, 255, 128);
const QRect kPageBox = twipsRect(1200, 3240, 12615, 4215);
const QSize kDesign(921, 569);

// Photographs the screen until the middle of the page box, with the design at `factor` below a
// menu bar, is the box's colour; the shot's canvas is then below the menu bar.
bool shootAt(WindowShot &shot, QRect client, qreal factor)
{
    shot.scale = factor;
    shot.image = X11App::screenshot();
    shot.menuBarHeight = X11App::menuBarHeight(shot.image, client, kLightBlue, 60);
    if (shot.menuBarHeight < 15)
        return false;
    shot.canvas = client.topLeft() + QPoint(0, shot.menuBarHeight);
    return shot.image.pixelColor(X11App::toScreen(kPageBox, shot.canvas, factor).center())
        == kLightYellow;
}

} // namespace

void tst_PagrandoZoomX11::initTestCase()
{
    QVERIFY(m_config.isValid());
    m_app = std::make_unique<X11App>(QStringLiteral("Lowsight Tool"), 1, m_config.path());
    QVERIFY2(m_app->started(), qPrintable(m_app->program()));
    m_client = m_app->waitUntilFullWidth();
    QVERIFY2(!m_client.isEmpty(), qPrintable(m_app->windowState()));

    QTRY_VERIFY(shootAt(m_design, m_client, 1));
    QVERIFY(m_app->pressKeys({ QStringLiteral("ctrl+plus"), QStringLiteral("ctrl+plus") }));
    QTRY_VERIFY(shootAt(m_zoomed, m_client, 1.5));
    m_zoomed.image.save(QDir::current().filePath(QStringLiteral("pagrando-zoom150.png")));

    QFile stored(m_config.filePath(QStringLiteral("readingaids/Pagrando.conf")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\nzoom=150\n"));
}

void tst_PagrandoZoomX11::menuBarGrowsWithTheZoom()
{
    // The desktop's menu bar at 100 %, half as tall again at 150 %, to a pixel.
    QVERIFY2(qAbs(m_zoomed.menuBarHeight - m_design.menuBarHeight * 1.5) <= 1,
        qPrintable(QStringLiteral("%1 at 100 %, %2 at 150 %")
                       .arg(m_design.menuBarHeight)
                       .arg(m_zoomed.menuBarHeight)));
}

void tst_PagrandoZoomX11::controlsWhereTheFactorPutsThem_data()
{
    scaledshots::addControlRows(scaledshots::pagrandoControls());
}

void tst_PagrandoZoomX11::controlsWhereTheFactorPutsThem()
{
    scaledshots::verifyControlOfRow(m_design, m_zoomed);
}

void tst_PagrandoZoomX11::fitRestoreAndTheNextRun()
{
    // Fit: the largest step at which the design fits the maximized window below its menu bar,
    // which grows with the step.
    int fit = 100;
    for (const int step : ZoomController::STEPS) {
        const int menu = qRound(m_design.menuBarHeight * step / 100.0);
        if (ZoomController::fits(kDesign, step, m_client.size() - QSize(0, menu)))
            fit = step;
    }
    QVERIFY2(fit > 150, qPrintable(QString::number(fit)));
    QVERIFY(m_app->pressKeys({ QStringLiteral("ctrl+9") }));
    const qreal f = fit / 100.0;
    WindowShot fitted;
    QTRY_VERIFY(shootAt(fitted, m_client, f));
    scaledshots::compareControl(m_design, fitted, kPageBox, kLightYellow, kLightBlue, false, false);
    const QRect box = X11App::toScreen(kPageBox, fitted.canvas, f);
    QVERIFY(box.right() < m_client.right() && box.bottom() < m_client.bottom());

    // Restored, the client area below the menu bar is the design's at the step in force.
    QVERIFY(m_app->doubleClickTitleBar());
    QTRY_VERIFY(!m_app->windowState().contains(QLatin1String("MAXIMIZED")));
    QTRY_COMPARE(
        m_app->clientArea().size(), QSize(qRound(312 * f), qRound(209 * f) + fitted.menuBarHeight));

    // The next run opens at the same step.
    m_app.reset();
    X11App next(QStringLiteral("Lowsight Tool"), 1, m_config.path());
    QVERIFY(next.started());
    const QRect client = next.waitUntilFullWidth();
    QVERIFY2(!client.isEmpty(), qPrintable(next.windowState()));
    WindowShot again;
    QTRY_VERIFY(shootAt(again, client, f));
}

QTEST_MAIN(tst_PagrandoZoomX11)
#include "tst_pagrando_zoom_x11.moc"
