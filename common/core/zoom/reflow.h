#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a window's controls go when its design at the step in force is larger than the screen's
// room (ZoomView::Layout::Reflowed): band after band from the top, every control at its zoomed
// size, none beyond the room's right edge, and the box being read across the room's width.
struct ReflowBand
{
    enum class Kind {
        // Its groups side by side from the left, a new row whenever the next would reach past
        // the room's right edge; each row as tall as its tallest group.
        Rows,
        // One control across the room's width, at its own height.
        Across,
        // One control across the room's width, taking the height the other bands leave (never
        // less than its own).
        Rest,
        // One control across the room's width at its own height (the window makes it one line
        // of its letters): words shown for a moment, whose room stays while they do not show,
        // so that they cover nothing and showing them moves nothing. Where the room is too
        // short for every band, it is as high as the others leave it, or beside a row of
        // controls above it, in the room that row leaves at its right, where that is larger.
        Line,
    };

    Kind kind;
    // A group is a few controls that keep their places to one another, such as a label and its
    // value: their rectangles at the step, where the design puts them. An Across, Rest or Over
    // band holds one group of one control.
    QList<QList<QRect>> groups;
};

// Every control's place in `room`, in the order given (band by band, group by group), with
// `gap` pixels between groups, rows and bands and along the room's edges.
QList<QRect> reflow(const QList<ReflowBand> &bands, QSize room, int gap);
