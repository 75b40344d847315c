#pragma once

#include "colours/schemeview.h"

#include <QColor>
#include <QPalette>

class QWidget;

// The colours the two windows are painted in, named for what they are.
inline const QColor kLightBlue(128, 128, 255); // both windows' background
inline const QColor kLightRed(255, 128, 128);
inline const QColor kLightGreen(128, 255, 128);
inline const QColor kLightYellow(255, 255, 128); // both text boxes
inline const QColor kYellow(255, 255, 0);
inline const QColor kGreen(0, 255, 0);

// WCAG 2 contrast ratio of two colours, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// The text colour to use on a fixed `background`: the desktop's own `preferred` colour while it
// keeps a contrast of at least 7:1 there, else black.
constexpr double kMinimumContrast = 7.0;
QColor readableTextColor(const QColor &background, const QColor &preferred);

// Fills `widget` with `background` and gives its text role `textRole` the readable colour for
// it, starting from the desktop's default for that role. The widget keeps what it was given, so
// that paintInScheme can paint it again in either scheme.
void paintControl(QWidget *widget, const QColor &background, int textRole);

// Light on dark, a control's colours: its fill `background` (as given to paintControl) made dark
// in its own hue, and light letters on it (QPalette::Text marks a text box, ButtonText a button,
// WindowText the window and its labels). Every pair reads at 7:1 or more.
QColor darkFill(const QColor &background, int textRole);
QColor lightText(int textRole);

// Paints `root` and everything in it that paintControl painted in `scheme`: in the normal
// scheme exactly as paintControl first did, light on dark in darkFill and lightText.
void paintInScheme(QWidget *root, ColourScheme scheme);

// What a window's dialogs, message boxes, menus and tooltips are painted in: the desktop's own
// `desktop` palette in the normal scheme, light on dark otherwise, every text role at 7:1 or more
// against the fills it is drawn on, disabled text included.
QPalette popupPalette(ColourScheme scheme, const QPalette &desktop);

// The focus ring's colour in `scheme`: 3:1 or more against every fill of either window in it.
QColor focusRingColour(ColourScheme scheme);
