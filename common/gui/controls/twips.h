#pragma once

#include <QRect>

// The design is in twips, 1/1440 inch; Qt's high-DPI scaling takes the pixels from there.
constexpr int kTwipsPerPixel = 15;

constexpr int fromTwips(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height));
}
