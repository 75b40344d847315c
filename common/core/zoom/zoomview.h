#pragma once

#include <QSize>

// What the zoom controller needs of a window. The controller decides which step of zoom is in
// force; the view only shows its design at the factor it is given and says how much room its
// screen offers.
class ZoomView
{
public:
    virtual ~ZoomView() = default;

    // Shows the whole design, every control's place and size and every font, at `percent` of
    // its size. Called only when the step changes.
    virtual void applyZoom(int percent) = 0;

    // The room the window's screen offers the design, in device-independent pixels: its
    // available area less the window's frame and whatever part of the window does not zoom
    // (a menu bar).
    virtual QSize availableArea() const = 0;
};
