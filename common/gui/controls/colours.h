#pragma once

#include "colours/schemeview.h"

#include <QColor>
#include <QPalette>

class QWidget;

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

// Kept on `widget`, so that paintInScheme can paint it again in either scheme.
void paintControl(QWidget *widget, const QColor &background, int textRole);

// Light on dark, a control's colours, its fill's hue kept, 7:1 or more: QPalette::Text marks a
// text box, ButtonText a button, WindowText the window and its labels.
QColor darkFill(const QColor &background, int textRole);
QColor lightText(int textRole);

// What paintControl painted in `root`, in the normal scheme as it first did.
void paintInScheme(QWidget *root, ColourScheme scheme);

// For what a window opens: `desktop` in the normal scheme, else light on dark at 7:1 or more.
QPalette popupPalette(ColourScheme scheme, const QPalette &desktop);

// 3:1 or more against every fill of either window.
QColor focusRingColour(ColourScheme scheme);
