#pragma once

#include "zoom/zoomview.h"

#include <QSize>
#include <QString>

#include <array>

class KeyValueStore;

// The whole behaviour of a window's zoom. The window's design (its controls' places and sizes
// and its fonts) is shown at one of STEPS percent of its size; the user moves a step up or
// down, back to 100 % or to the largest step that fits the screen. The step is read from the
// program's settings (under KEY) when the window opens and written there whenever the user
// changes it, and only then.
//
// Up to the step that fits, the design is shown as it is, only larger. At a step past it the
// design would reach beyond the screen, and the view reflows it instead (ZoomView::Layout): each
// control keeps its zoomed size and letters, and every one stays on the screen. 100 % is always
// the design as it is.
//
// The step the reader chooses is told to screen readers, even when it is the step there was.
class ZoomController
{
public:
    static constexpr std::array<int, 8> STEPS = { 100, 125, 150, 175, 200, 250, 300, 400 };
    // One notch of a mouse wheel, in eighths of a degree: one step.
    static constexpr int WHEEL_NOTCH = 120;
    static constexpr char KEY[] = "zoom";

    // `design` is the extent of the window's controls at 100 %, in device-independent pixels.
    ZoomController(ZoomView &view, KeyValueStore &settings, QSize design);

    // The window opens at the stored step; at 100 % the view is not called.
    void onOpen();
    void onZoomIn();
    void onZoomOut();
    void onReset();
    // The largest step at which the whole design fits the room the view's screen offers.
    void onFit();
    // The room the view's screen offers changed (the window went to another screen, its frame
    // or the screen's work area changed): the step stays, and is shown again for the new room.
    void onRoomChanged();
    // A turn of the wheel with the zoom modifier held, in eighths of a degree, positive away
    // from the user (bigger). Fine-grained wheels send parts of a notch: they add up.
    void onWheel(int angleDelta);

    int percent() const { return m_percent; }
    // How the step in force is laid out.
    ZoomView::Layout layout() const { return m_layout; }

    // The step a stored value stands for: its whole number of percent when that is one of
    // STEPS, else (missing, unreadable, out of range) 100.
    static int stepFromSetting(const QString &value);
    // The largest step at which `design` fits `available`, edge for edge as the window rounds
    // them; the smallest step when none fits.
    static int fitStep(QSize design, QSize available);
    // Whether `design` at `percent` fits `available`, edge for edge as the window rounds them.
    static bool fits(QSize design, int percent, QSize available);

private:
    // The step the reader chose, shown, stored and told, also when it is the step there is.
    void choose(int percent);
    // Shows and stores `percent`, when it is another step.
    void zoomTo(int percent);
    void announceStep();
    // Shows `percent` laid out for the room the view offers at it.
    void show(int percent);

    ZoomView &m_view;
    KeyValueStore &m_settings;
    QSize m_design;
    int m_percent = 100;
    ZoomView::Layout m_layout = ZoomView::Layout::Design;
    int m_wheel = 0; // the part of a notch turned so far
};
