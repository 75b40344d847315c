#include "zoom/reflow.h"

#include <algorithm>

namespace {

QRect boundsOf(const QList<QRect> &group)
{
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

} // namespace

QList<QRect> reflow(const QList<ReflowBand> &bands, QSize room, int gap)
{
    // What the bands take without the Rest band's share of the room; where that is more than
    // the room, a Line band gives up what it must of its height.
    int taken = gap, lines = 0;
    for (const ReflowBand &band : bands) {
        if (band.groups.isEmpty())
            continue;
        const int height = heightOf(band, room.width(), gap);
        taken += height + gap;
        if (band.kind == ReflowBand::Kind::Line)
            lines += height;
    }
    int missing = std::clamp(taken - room.height(), 0, lines);
    taken -= missing;

    QList<QRect> places;
    int y = gap;
    for (const ReflowBand &band : bands) {
        if (band.groups.isEmpty())
            continue;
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
            places.append(QRect(gap, y, room.width() - 2 * gap, height));
            y += height + gap;
            continue;
        }
        int x = gap, row = 0;
        for (const QList<QRect> &group : band.groups) {
            const QRect bounds = boundsOf(group);
            if (x > gap && x + bounds.width() > room.width() - gap) {
                y += row + gap;
                x = gap;
                row = 0;
            }
            for (const QRect &r : group)
                places.append(r.translated(x - bounds.x(), y - bounds.y()));
            x += bounds.width() + gap;
            row = std::max(row, bounds.height());
        }
        y += row + gap;
    }
    return places;
}
