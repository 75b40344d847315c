#pragma once

#include <QSize>
#include <QString>

// The zoom's window: it shows its design as told and says how much room its screen offers.
class ZoomView
{
public:
    enum class Layout {
        Design, // every control at the design's place and size times the factor
        // Larger than the screen's room: controls in rows across it, the box read across its width.
        Reflowed,
    };

    virtual ~ZoomView() = default;

    // Every control's size and every font; called again for the same step when the room changed.
    virtual void applyZoom(int percent, Layout layout) = 0;

    // Less the window's frame and what is not part of the design (a menu bar, at that step).
    virtual QSize availableArea(int percent) const = 0;

    virtual void announce(const QString &words) = 0;
};
