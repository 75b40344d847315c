#include "controls/twips.h"
#include "testing/scaledshots.h"
#include "zoom/zoomcontroller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The real Marquo zoomed with its keys in a real X server, on a screen of 1920 x 1080 that holds
// the design at 150 %: Ctrl+Plus twice makes every control half as large again, drawn sharp at
// the screen's resolution; Ctrl+9 fills the screen; the zoom is stored, kept for the restored
// window and found again by the next run.
class tst_MarquoZoomX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void controlsWhereTheFactorPutsThem_data();
    void controlsWhereTheFactorPutsThem();
    void fitRestoreAndTheNextRun();

private:
    QTemporaryDir m_config;
    std::unique_ptr<X11App> m_app;
    WindowShot m_design; // at 100 %
    WindowShot m_zoomed; // after Ctrl+Plus twice
};

namespace {

const QColor kLightBlue(128, 128, 255), kLightYellow(255, 255, 128);
const QRect kCrawlBox = twipsRect(2040, 1920, 12135, 675);
const QSize kDesign(945, 305);

// The screen pixel at the middle of the crawl box, with the design at `factor`.
QPoint crawlBoxMiddle(QPoint canvas, qreal factor)
{
    return X11App::toScreen(kCrawlBox, canvas, factor).center();
}

} // namespace

void tst_MarquoZoomX11::initTestCase()
{
    QVERIFY(m_config.isValid());
    m_app = std::make_unique<X11App>(QStringLiteral("Glidetape Reader"), 1, m_config.path());
    QVERIFY2(m_app->started(), qPrintable(m_app->program()));
    const QRect client = m_app->waitUntilFullWidth();
    QVERIFY2(!client.isEmpty(), qPrintable(m_app->windowState()));

    m_design.canvas = m_zoomed.canvas = client.topLeft();
    QTRY_VERIFY(
        (m_design.image = X11App::screenshot()).pixelColor(crawlBoxMiddle(m_design.canvas, 1))
        == kLightYellow);

    QVERIFY(m_app->pressKeys({ QStringLiteral("ctrl+plus"), QStringLiteral("ctrl+plus") }));
    m_zoomed.scale = 1.5;
    QTRY_VERIFY(
        (m_zoomed.image = X11App::screenshot()).pixelColor(crawlBoxMiddle(m_zoomed.canvas, 1.5))
        == kLightYellow);
    m_zoomed.image.save(QDir::current().filePath(QStringLiteral("marquo-zoom150.png")));

    QFile stored(m_config.filePath(QStringLiteral("readingaids/Marquo.conf")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\nzoom=150\n"));
}

void tst_MarquoZoomX11::controlsWhereTheFactorPutsThem_data()
{
    scaledshots::addControlRows(scaledshots::marquoControls());
}

void tst_MarquoZoomX11::controlsWhereTheFactorPutsThem()
{
    scaledshots::verifyControlOfRow(m_design, m_zoomed);
}

void tst_MarquoZoomX11::fitRestoreAndTheNextRun()
{
    // Fit: the largest step at which the design fits the maximized window.
    const QRect client = m_app->clientArea();
    const int fit = ZoomController::fitStep(kDesign, client.size());
    QVERIFY2(fit > 150, qPrintable(QString::number(fit)));
    QVERIFY(m_app->pressKeys({ QStringLiteral("ctrl+9") }));
    const qreal f = fit / 100.0;
    WindowShot fitted { f, {}, client.topLeft(), 0, {} };
    QTRY_VERIFY((fitted.image = X11App::screenshot()).pixelColor(crawlBoxMiddle(fitted.canvas, f))
        == kLightYellow);
    scaledshots::compareControl(
        m_design, fitted, kCrawlBox, kLightYellow, kLightBlue, false, false);
    // The whole box is on the screen.
    QVERIFY(X11App::toScreen(kCrawlBox, fitted.canvas, f).right() < client.right());

    // Restored, the window's client area is the design's at the step in force.
    QVERIFY(m_app->doubleClickTitleBar());
    QTRY_VERIFY(!m_app->windowState().contains(QLatin1String("MAXIMIZED")));
    QTRY_COMPARE(m_app->clientArea().size(), QSize(qRound(312 * f), qRound(209 * f)));

    // The next run opens at the same step.
    m_app.reset();
    X11App next(QStringLiteral("Glidetape Reader"), 1, m_config.path());
    QVERIFY(next.started());
    const QRect area = next.waitUntilFullWidth();
    QVERIFY2(!area.isEmpty(), qPrintable(next.windowState()));
    QTRY_VERIFY(X11App::screenshot().pixelColor(crawlBoxMiddle(area.topLeft(), f)) == kLightYellow);
}

QTEST_MAIN(tst_MarquoZoomX11)
#include "tst_marquo_zoom_x11.moc"
