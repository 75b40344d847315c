#include "zoom/zoomcontroller.h"

#include "store/keyvaluestore.h"

#include <algorithm>

namespace {

// `length` at `percent`, rounded as the window rounds a control's edges.
int scaled(int length, int percent)
{
    return (length * percent + 50) / 100;
}

} // namespace

ZoomController::ZoomController(ZoomView &view, KeyValueStore &settings, QSize design)
    : m_view(view), m_settings(settings), m_design(design)
{
}

void ZoomController::onOpen()
{
    const int stored = stepFromSetting(m_settings.value(QLatin1String(KEY)));
    if (stored != 100)
        show(stored);
}

void ZoomController::onZoomIn()
{
    const auto next = std::upper_bound(STEPS.begin(), STEPS.end(), m_percent);
    zoomTo(next != STEPS.end() ? *next : m_percent);
}

void ZoomController::onZoomOut()
{
    const auto at = std::lower_bound(STEPS.begin(), STEPS.end(), m_percent);
    zoomTo(at != STEPS.begin() ? *(at - 1) : m_percent);
}

void ZoomController::onReset()
{
    zoomTo(100);
}

void ZoomController::onFit()
{
    // The room is asked at each step: what lies outside the design (a menu bar) grows with it.
    int best = STEPS.front();
    for (const int step : STEPS) {
        if (fits(m_design, step, m_view.availableArea(step)))
            best = step;
    }
    zoomTo(best);
}

void ZoomController::onRoomChanged()
{
    if (m_percent != 100)
        show(m_percent);
}

void ZoomController::onWheel(int angleDelta)
{
    // A turn the other way starts afresh rather than first undoing what was left over.
    if ((angleDelta > 0 && m_wheel < 0) || (angleDelta < 0 && m_wheel > 0))
        m_wheel = 0;
    m_wheel += angleDelta;
    const int started = m_percent;
    m_turningWheel = true;
    while (m_wheel >= WHEEL_NOTCH || m_wheel <= -WHEEL_NOTCH) {
        const int before = m_percent;
        if (m_wheel > 0) {
            m_wheel -= WHEEL_NOTCH;
            onZoomIn();
        } else {
            m_wheel += WHEEL_NOTCH;
            onZoomOut();
        }
        // At the first or last step, turning on further is not kept for later.
        if (m_percent == before)
            m_wheel = 0;
    }
    m_turningWheel = false;
    if (m_percent != started)
        announceStep();
}

int ZoomController::stepFromSetting(const QString &value)
{
    bool ok = false;
    const int percent = value.trimmed().toInt(&ok);
    if (ok && std::find(STEPS.begin(), STEPS.end(), percent) != STEPS.end())
        return percent;
    return 100;
}

bool ZoomController::fits(QSize design, int percent, QSize available)
{
    return scaled(design.width(), percent) <= available.width()
        && scaled(design.height(), percent) <= available.height();
}

int ZoomController::fitStep(QSize design, QSize available)
{
    int best = STEPS.front();
    for (const int step : STEPS) {
        if (fits(design, step, available))
            best = step;
    }
    return best;
}

void ZoomController::zoomTo(int percent)
{
    if (percent != m_percent) {
        show(percent);
        m_settings.setValue(QLatin1String(KEY), QString::number(percent));
    }
    if (!m_turningWheel)
        announceStep();
}

void ZoomController::announceStep()
{
    m_view.announce(QStringLiteral("Zoom %1 %").arg(m_percent));
}

void ZoomController::show(int percent)
{
    m_percent = percent;
    m_layout = percent == 100 || fits(m_design, percent, m_view.availableArea(percent))
        ? ZoomView::Layout::Design
        : ZoomView::Layout::Reflowed;
    m_view.applyZoom(percent, m_layout);
}
