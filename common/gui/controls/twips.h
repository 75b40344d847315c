#pragma once

#include <QRect>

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
