#include "zoom/reflow.h"

#include <algorithm>

namespace {

QRect boundsOf(const QList<QRect> &group)
{
    // A null rectangle adds nothing to a union, so the origin is not drawn in.
    QRect bounds;
    for (const QRect &r : group)
        bounds |= r;
    return bounds;
}

// The height a band takes; a Rest band's own, at the least.
int heightOf(const ReflowBand &band, int width, int gap)
{
    if (band.kind != ReflowBand::Kind::Rows)
        return band.groups.value(0).value(0).height();
    int x = gap, rows = 0, row = 0;
    for (const QList<QRect> &group : band.groups) {
        const QSize size = boundsOf(group).size();
        // A row's first group never wraps, even when wider than the room, so no empty row arises.
        if (x > gap && x + size.width() > width - gap) {
            rows += row + gap;
            x = gap;
            row = 0;
        }
        x += size.width() + gap;
        row = std::max(row, size.height());
    }
    return rows + row;
}

// The bands placed from the top: each Line band lower than its own height by `missing` in all,
// or, with `beside`, in that rectangle and taking no room of its own. `free` is the room each row
// of controls above the first Line band leaves at its right.
struct Placed
{
    QList<QRect> places;
    QList<QRect> free;
};

Placed place(const QList<ReflowBand> &bands, QSize room, int gap, int missing, QRect beside)
{
    // What the bands take without the Rest band's share of the room.
    int taken = gap - missing;
    for (const ReflowBand &band : bands) {
        if (!band.groups.isEmpty() && !(band.kind == ReflowBand::Kind::Line && beside.isValid()))
            taken += heightOf(band, room.width(), gap) + gap;
    }

    Placed placed;
    bool aboveLines = true;
    int y = gap;
    for (const ReflowBand &band : bands) {
        if (band.groups.isEmpty())
            continue;
        if (band.kind == ReflowBand::Kind::Line) {
            aboveLines = false;
            if (beside.isValid()) {
                placed.places.append(beside);
                continue;
            }
        }
        if (band.kind != ReflowBand::Kind::Rows) {
            const int own = heightOf(band, room.width(), gap);
            int height = own;
            if (band.kind == ReflowBand::Kind::Rest)
                height = std::max(own, own + room.height() - taken);
            else if (band.kind == ReflowBand::Kind::Line) {
                const int given = std::min(own, missing);
                height -= given;
                missing -= given;
            }
            placed.places.append(QRect(gap, y, room.width() - 2 * gap, height));
            y += height + gap;
            continue;
        }
        int x = gap, row = 0;
        const auto endRow = [&] {
            if (aboveLines && x < room.width() - gap)
                placed.free.append(QRect(x, y, room.width() - gap - x, row));
        };
        for (const QList<QRect> &group : band.groups) {
            const QRect bounds = boundsOf(group);
            if (x > gap && x + bounds.width() > room.width() - gap) {
                endRow();
                y += row + gap;
                x = gap;
                row = 0;
            }
            for (const QRect &r : group)
                placed.places.append(r.translated(x - bounds.x(), y - bounds.y()));
            x += bounds.width() + gap;
            row = std::max(row, bounds.height());
        }
        endRow();
        y += row + gap;
    }
    return placed;
}

qint64 areaOf(QRect r)
{
    return r.isValid() ? qint64(r.width()) * r.height() : 0;
}

} // namespace

QList<QRect> reflow(const QList<ReflowBand> &bands, QSize room, int gap)
{
    // Where the bands take more than the room, a Line band gives up what it must of its height.
    int taken = gap, lines = 0;
    for (const ReflowBand &band : bands) {
        if (band.groups.isEmpty())
            continue;
        const int height = heightOf(band, room.width(), gap);
        taken += height + gap;
        if (band.kind == ReflowBand::Kind::Line)
            lines += height;
    }
    const int missing = std::clamp(taken - room.height(), 0, lines);
    Placed squeezed = place(bands, room, gap, missing, QRect());
    if (missing == 0)
        return squeezed.places;
    // Squeezed, the line goes beside a row of controls instead, where the room that row leaves at
    // its right is larger, and wide enough for a few words.
    QRect beside;
    for (const QRect &free : std::as_const(squeezed.free)) {
        if (free.width() >= room.width() / 5 && areaOf(free) > areaOf(beside))
            beside = free;
    }
    if (areaOf(beside) <= qint64(room.width() - 2 * gap) * (lines - missing))
        return squeezed.places;
    return place(bands, room, gap, 0, beside).places;
}
