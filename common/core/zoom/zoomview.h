#pragma once

#include <QSize>
#include <QString>

// What the zoom controller needs of a window. The controller decides which step of zoom is in
// force and how the design is laid out at it; the view only shows its design as it is told and
// says how much room its screen offers.
class ZoomView
{
public:
    // How the design is shown at a step.
    enum class Layout {
        // Every control at the design's place and size times the factor.
        Design,
        // The design at the factor is larger than the screen's room: every control at its size
        // times the factor, in rows across the room, and the box being read across its width.
        Reflowed,
    };

    virtual ~ZoomView() = default;

    // Shows the whole design, every control's size and every font, at `percent` of its size,
    // laid out as `layout` says. Called when the step changes, and again for the same step when
    // the room changed.
    virtual void applyZoom(int percent, Layout layout) = 0;

    // The room the window's screen offers the design at `percent`, in device-independent pixels:
    // its available area less the window's frame and whatever part of the window is not part of
    // the design (a menu bar, at that step).
    virtual QSize availableArea(int percent) const = 0;

    // Tells a listening screen reader `words`, the step the reader chose.
    virtual void announce(const QString &words) = 0;
};
