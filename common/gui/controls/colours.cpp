/*
 * Gives controls their fixed fills and readable letters in a normal or a light-on-dark scheme.
 * paintControl sets the normal colours and leaves the fill and text role on the widget as dynamic
 * properties. paintInScheme later picks out widgets by those properties, so a control takes part
 * only once paintControl has been called on it. The normal palette is saved when a widget goes
 * dark and put back from there. popupPalette and focusRingColour touch no widget and keep nothing.
 */
#include "controls/colours.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// What paintControl was given, and the palette it made, kept on the widget.
constexpr char kFill[] = "readingaids.fill";
constexpr char kTextRole[] = "readingaids.textRole";
// Unset until the widget goes dark, and unset again when paintControl paints it afresh.
constexpr char kNormalPalette[] = "readingaids.normalPalette";

// WCAG relative luminance, from 0 for black to 1 for white. Each channel is made linear before it
// is weighted: 128 is 0.502 of full, above the threshold, and comes to about 0.216.
double relativeLuminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF())
        + 0.0722 * channel(rgb.blueF());
}

// One factor for all three channels keeps the hue, but for rounding. The factor must lie between 0
// and 1, as a channel above 255 makes the colour invalid. Any transparency is dropped.
QColor scaled(const QColor &c, double factor)
{
    return QColor(qRound(c.red() * factor), qRound(c.green() * factor), qRound(c.blue() * factor));
}

void paintDark(QWidget *widget, const QColor &background, int textRole)
{
    const QColor fill = darkFill(background, textRole);
    const QColor text = lightText(textRole);
    QPalette palette = widget->palette();
    // All three groups get the same colours, so a disabled control is as readable as an active
    // one.
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (const auto role : { QPalette::Window, QPalette::Base, QPalette::Button })
            palette.setColor(group, role, fill);
        for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
            palette.setColor(group, role, text);
        // A selection in a box turns the letters round: dark on light.
        palette.setColor(group, QPalette::Highlight, text);
        palette.setColor(group, QPalette::HighlightedText, fill);
    }
    widget->setPalette(palette);
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the arguments may come in either order. White on black
    // gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColor(const QColor &background, const QColor &preferred)
{
    // White letters on kLightYellow reach only about 1.06, so black is taken instead.
    return contrastRatio(preferred, background) >= kMinimumContrast ? preferred : QColor(Qt::black);
}

void paintControl(QWidget *widget, const QColor &background, int textRole)
{
    const auto role = QPalette::ColorRole(textRole);
    // The application's palette, not the widget's, which may still hold colours painted earlier.
    const QColor text = readableTextColor(background, QApplication::palette().color(role));
    QPalette palette = widget->palette();
    for (const auto fill : { QPalette::Window, QPalette::Base, QPalette::Button })
        palette.setColor(fill, background);
    // The disabled group keeps the letters it had.
    for (const auto group : { QPalette::Active, QPalette::Inactive })
        palette.setColor(group, role, text);
    widget->setPalette(palette);
    // Without this a plain child widget lets its parent's background show through.
    widget->setAutoFillBackground(true);
    widget->setProperty(kFill, background);
    widget->setProperty(kTextRole, textRole);
    // Drops the saved palette, so that the next change to dark saves the one just painted.
    widget->setProperty(kNormalPalette, QVariant());
}

QColor darkFill(const QColor &background, int textRole)
{
    // The boxes darkest, as what is read stands there; the buttons' hues kept strongest.
    switch (textRole) {
    case QPalette::Text:
        return scaled(background, 0.12);
    case QPalette::ButtonText:
        return scaled(background, 0.3);
    default:
        // kLightBlue (128, 128, 255) becomes (32, 32, 64), the window colour popupPalette uses.
        return scaled(background, 0.25);
    }
}

QColor lightText(int textRole)
{
    // The boxes' letters a pale yellow, which glares less than white on black.
    return textRole == QPalette::Text ? QColor(255, 255, 176) : QColor(Qt::white);
}

void paintInScheme(QWidget *root, ColourScheme scheme)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren goes down the whole tree but leaves out the root itself.
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets)) {
        const QVariant fill = w->property(kFill);
        if (!fill.isValid())
            continue;
        const QVariant normal = w->property(kNormalPalette);
        if (scheme == ColourScheme::Normal) {
            // A widget that was not dark since paintControl has nothing saved and already shows
            // its normal colours.
            if (normal.isValid())
                w->setPalette(normal.value<QPalette>());
            continue;
        }
        // Saved only when nothing is: a second call in the dark scheme would otherwise store the
        // dark palette as the normal one.
        if (!normal.isValid())
            w->setProperty(kNormalPalette, w->palette());
        paintDark(w, fill.value<QColor>(), w->property(kTextRole).toInt());
    }
}

QPalette popupPalette(ColourScheme scheme, const QPalette &desktop)
{
    if (scheme == ColourScheme::Normal)
        return desktop;
    // Buttons darker in their hue than the window: a style lightens a default button's face
    // towards the selection's colour.
    const QColor window(32, 32, 64), base(16, 16, 32), button(24, 24, 56);
    const QColor text(Qt::white), disabled(200, 200, 200), selection(255, 255, 176);
    QPalette p;
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        // The letters depend on the group, which is why the table is built anew for each one.
        // Roles it does not list keep a default QPalette's colours.
        const QColor letters = group == QPalette::Disabled ? disabled : text;
        const std::pair<QPalette::ColorRole, QColor> roles[] = {
            { QPalette::Window, window },
            { QPalette::WindowText, letters },
            { QPalette::Base, base },
            { QPalette::AlternateBase, window },
            { QPalette::Text, letters },
            { QPalette::PlaceholderText, disabled },
            { QPalette::Button, button },
            { QPalette::ButtonText, letters },
            { QPalette::BrightText, text },
            { QPalette::ToolTipBase, base },
            { QPalette::ToolTipText, text },
            { QPalette::Highlight, selection },
            { QPalette::HighlightedText, base },
            { QPalette::Link, QColor(176, 176, 255) },
            { QPalette::LinkVisited, QColor(224, 176, 255) },
            // The lines a style draws its frames and bevels with.
            { QPalette::Light, QColor(128, 128, 192) },
            { QPalette::Midlight, QColor(88, 88, 144) },
            { QPalette::Mid, QColor(64, 64, 112) },
            { QPalette::Dark, QColor(8, 8, 16) },
            { QPalette::Shadow, Qt::black },
        };
        for (const auto &[role, colour] : roles)
            p.setColor(group, role, colour);
    }
    return p;
}

QColor focusRingColour(ColourScheme scheme)
{
    return scheme == ColourScheme::Normal ? QColor(Qt::black) : QColor(Qt::white);
}
