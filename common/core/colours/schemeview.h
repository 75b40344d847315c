#pragma once

class QString;

// The two ways a window can be coloured: its own colours, or light letters on a dark ground.
enum class ColourScheme { Normal, LightOnDark };

// What the scheme controller needs of a window: to be painted in a scheme, and to tell a screen
// reader what changed.
class SchemeView
{
public:
    virtual ~SchemeView() = default;

    // Paints the window, and whatever it opens from now on, in `scheme`. Called only when the
    // scheme changes.
    virtual void applyScheme(ColourScheme scheme) = 0;
    // Tells a listening screen reader `words`, without moving the focus.
    virtual void announce(const QString &words) = 0;
};
