#include "zoom/zoomcontroller.h"

#include "store/keyvaluestore.h"

#include <algorithm>

namespace {

// `length` at `percent`, rounded as the window rounds a control's edges.
int scaled(int length, int percent)
{
    return (length * percent + 50) / 100;
}

constexpr const auto &kSteps = ZoomController::STEPS;

int stepAbove(int percent)
{
    const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), percent);
    return next != kSteps.end() ? *next : percent;
}

int stepBelow(int percent)
{
    const auto at = std::lower_bound(kSteps.begin(), kSteps.end(), percent);
    return at != kSteps.begin() ? *(at - 1) : percent;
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
    choose(stepAbove(m_percent));
}

void ZoomController::onZoomOut()
{
    choose(stepBelow(m_percent));
}

void ZoomController::onReset()
{
    choose(100);
}

void ZoomController::onFit()
{
    // The room is asked at each step: what lies outside the design (a menu bar) grows with it.
    choose(largestFitting(m_design, [this](int step) { return m_view.availableArea(step); }));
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
    while (m_wheel >= WHEEL_NOTCH || m_wheel <= -WHEEL_NOTCH) {
        const int before = m_percent;
        if (m_wheel > 0) {
            m_wheel -= WHEEL_NOTCH;
            zoomTo(stepAbove(m_percent));
        } else {
            m_wheel += WHEEL_NOTCH;
            zoomTo(stepBelow(m_percent));
        }
        // At the first or last step, turning on further is not kept for later.
        if (m_percent == before)
            m_wheel = 0;
    }
    // A turn of the wheel tells its step once, at its end.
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
    return largestFitting(design, [available](int) { return available; });
}

int ZoomController::largestFitting(QSize design, const std::function<QSize(int)> &availableAt)
{
    int best = STEPS.front();
    for (const int step : STEPS) {
        if (fits(design, step, availableAt(step)))
            best = step;
    }
    return best;
}

void ZoomController::choose(int percent)
{
    zoomTo(percent);
    announceStep();
}

void ZoomController::zoomTo(int percent)
{
    if (percent == m_percent)
        return;
    show(percent);
    m_settings.setValue(QLatin1String(KEY), QString::number(percent));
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
