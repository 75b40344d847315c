#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QObject;
class QWidget;

// Window geometry is given in twips, 1/1440 inch; 15 of them make one device-independent pixel,
// and Qt's high-DPI scaling takes it from there.
constexpr int kTwipsPerPixel = 15;

constexpr int fromTwips(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height));
}

// "MS Sans Serif" where the machine has it, else the closest sans faces Debian ships, in the
// order of how well their widths match it.
QStringList sansSerifFamilies();
QFont sansSerifFont(qreal points, bool bold, bool italic = false);

// WCAG 2 contrast ratio of two colours, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// The text colour to use on a fixed `background`: the desktop's own `preferred` colour while it
// keeps a contrast of at least 7:1 there, else black.
constexpr double kMinimumContrast = 7.0;
QColor readableTextColor(const QColor &background, const QColor &preferred);

// Fills `widget` with `background` and gives its text role `textRole` the readable colour for
// it, starting from the desktop's default for that role.
void paintControl(QWidget *widget, const QColor &background, int textRole);

// How many UTF-16 units of a line a one-line box `width` pixels wide in `font` needs to be given
// to be full: twice as many as there is room for of the font's narrowest printable character,
// which leaves room for accents and the odd narrower character. A box lays out and paints all
// it is given, so what lies past its right edge would cost without ever being seen.
int oneLineCapacity(const QFont &font, qreal width);

// Screen readers are not told of each change of `object`'s text: a box whose text moves several
// times a second would otherwise be read out without end. Its text stays readable on demand.
void quietTextUpdates(QObject *object);

// Tells the user why a load failed, in a message box over `window` titled with its caption.
void showLoadFailure(QWidget *window, const QString &message);
