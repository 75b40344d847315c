#pragma once

#include <QColor>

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
// it, starting from the desktop's default for that role.
void paintControl(QWidget *widget, const QColor &background, int textRole);
