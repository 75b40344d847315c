#pragma once

#include "zoom/zoomview.h"

#include <QSize>
#include <QString>

#include <array>
#include <functional>

class KeyValueStore;

// A window's zoom: its design shown at one of STEPS percent, the step kept in the settings under
// KEY and written only when the user changes it. Past the step that fits the screen the view
// reflows the design (ZoomView::Layout) so every control stays on screen. The step chosen is
// told to screen readers even when it is the step there was.
class ZoomController
{
public:
    static constexpr std::array<int, 8> STEPS = { 100, 125, 150, 175, 200, 250, 300, 400 };
    // One notch of a mouse wheel, in eighths of a degree, is one step.
    static constexpr int WHEEL_NOTCH = 120;
    static constexpr char KEY[] = "zoom";

    // `design` is the extent of the window's controls at 100 %, in device-independent pixels.
    ZoomController(ZoomView &view, KeyValueStore &settings, QSize design);

    // At 100 % the view is not called.
    void onOpen();
    void onZoomIn();
    void onZoomOut();
    void onReset();
    void onFit();
    // The step stays, shown again for the room the view's screen offers now.
    void onRoomChanged();
    // In eighths of a degree, positive away from the user; parts of a notch add up.
    void onWheel(int angleDelta);

    int percent() const { return m_percent; }
    ZoomView::Layout layout() const { return m_layout; }

    // 100 for a value that is not one of STEPS.
    static int stepFromSetting(const QString &value);
    // The smallest step when none fits.
    static int fitStep(QSize design, QSize available);
    // Edge for edge, rounded as the window rounds them.
    static bool fits(QSize design, int percent, QSize available);

private:
    static int largestFitting(QSize design, const std::function<QSize(int)> &availableAt);
    // Also when it is the step there is: it is told.
    void choose(int percent);
    // Shown and stored only when it is another step.
    void zoomTo(int percent);
    void announceStep();
    void show(int percent);

    ZoomView &m_view;
    KeyValueStore &m_settings;
    QSize m_design;
    int m_percent = 100;
    ZoomView::Layout m_layout = ZoomView::Layout::Design;
    int m_wheel = 0; // the part of a notch turned so far
};
