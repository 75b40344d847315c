#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a window's controls go when its zoomed design is larger than the screen's room: band
// after band from the top, every control at its zoomed size, none past the room's right edge.
struct ReflowBand
{
    enum class Kind {
        // Groups side by side, a new row whenever the next would reach past the right edge.
        Rows,
        // One control across the room's width, at its own height.
        Across,
        // Across, taking the height the other bands leave (never less than its own).
        Rest,
        // Across, one line high, for words shown a moment: its room stays while they do not
        // show, so showing them covers and moves nothing. Where the room is short it is as high
        // as the others leave it, or beside the row above it where that leaves more.
        Line,
    };

    Kind kind;
    // A group's controls keep their places to one another (a label and its value). An Across,
    // Rest or Line band holds one group of one control.
    QList<QList<QRect>> groups;
};

// In the order given, with `gap` pixels between groups, rows and bands and along the edges.
QList<QRect> reflow(const QList<ReflowBand> &bands, QSize room, int gap);
