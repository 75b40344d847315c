#pragma once

class QString;

enum class ColourScheme { Normal, LightOnDark };

// The colour scheme's window.
class SchemeView
{
public:
    virtual ~SchemeView() = default;

    // Whatever the window opens from now on too; called only when the scheme changes.
    virtual void applyScheme(ColourScheme scheme) = 0;
    // For screen readers alone, without moving the focus.
    virtual void announce(const QString &words) = 0;
};
