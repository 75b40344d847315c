#pragma once

#include "controls/twips.h"
#include "testing/x11app.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <cmath>

// A program's maximized window photographed as the screen shows it, for comparing the window
// unscaled with the same window scaled by Qt (QT_SCALE_FACTOR) or zoomed by the program itself:
// a scaled window must be the unscaled one at `scale` times the size, drawn at the screen's full
// resolution.
struct WindowShot
{
    qreal scale = 1; // the design's size on the screen: Qt's scale times the program's zoom
    QImage image; // the whole screen
    QPoint canvas; // the screen pixel the window's controls are placed from
    int menuBarHeight = 0; // in screen pixels
    QList<QSize> icons; // the pictures the window offers as its icon
};

namespace scaledshots {

// Starts PROGRAM_UNDER_TEST scaled by `scale` and photographs its maximized window titled `title`
// once `probe` (a rectangle in the program's device-independent pixels, from its canvas) shows
// `colour`. With `menuBar` the controls sit below the window's menu bar: the band at the top of
// the window that is not `window` colour.
inline void shoot(WindowShot &shot, const QString &title, qreal scale, QRect probe,
    const QColor &colour, bool menuBar, const QColor &window)
{
    X11App app(title, scale);
    QVERIFY2(app.started(), qPrintable(app.program()));
    const QRect client = app.waitUntilFullWidth();
    QVERIFY2(!client.isEmpty(), qPrintable(app.windowState()));

    shot.scale = scale;
    QTRY_VERIFY([&] {
        shot.image = X11App::screenshot();
        shot.menuBarHeight = 0;
        if (menuBar) {
            shot.menuBarHeight
                = X11App::menuBarHeight(shot.image, client, window, qRound(60 * scale));
            if (shot.menuBarHeight < qRound(15 * scale))
                return false;
        }
        shot.canvas = client.topLeft() + QPoint(0, shot.menuBarHeight);
        return shot.image.pixelColor(app.toScreen(probe, shot.canvas).center()) == colour;
    }());
    shot.icons = app.iconSizes();
}

// The smallest rectangle holding every pixel of `area` in `image` that is exactly `colour`.
inline QRect boundsOf(const QImage &image, QRect area, const QColor &colour)
{
    QRect bounds;
    const QRgb wanted = colour.rgb();
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == wanted)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The smallest rectangle holding every pixel of `area` in `image` that is not `background`: the
// ink of a caption.
inline QRect inkBounds(const QImage &image, QRect area, const QColor &background)
{
    QRect bounds;
    const QRgb plain = background.rgb();
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != plain)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Of the pairs of neighbouring pixels in `area` that a picture blown up `factor` times from the
// point `grid` would make alike (both copies of one pixel of the small picture), those that hold
// any ink, the share that are not alike. A blown-up picture has none; text drawn at the screen's
// own resolution has edges wherever its shapes put them. At a factor of 2 these are the pairs
// within each block of 2 x 2 pixels.
inline double unevenPairShare(
    const QImage &image, QRect area, QPoint grid, qreal factor, const QColor &background)
{
    const QRgb plain = background.rgb();
    const auto source = [factor](int v) {
        return int(std::floor((v + 0.5) / factor));
    };
    int inked = 0;
    int uneven = 0;
    const auto pair = [&](QRgb a, QRgb b) {
        if (a == plain && b == plain)
            return;
        ++inked;
        uneven += a != b;
    };
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (x < area.right() && source(x - grid.x()) == source(x + 1 - grid.x()))
                pair(image.pixel(x, y), image.pixel(x + 1, y));
            if (y < area.bottom() && source(y - grid.y()) == source(y + 1 - grid.y()))
                pair(image.pixel(x, y), image.pixel(x, y + 1));
        }
    }
    return inked ? double(uneven) / inked : 0;
}

inline QString describe(QRect r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// `scaled` is `unscaled` times `factor`, edge for edge, within `slack` pixels, both taken from
// their own origin.
inline bool scaledBy(QRect unscaled, QRect scaled, qreal factor, qreal slack)
{
    const auto near = [&](int small, int large) {
        return qAbs(large - small * factor) <= slack;
    };
    return near(unscaled.left(), scaled.left()) && near(unscaled.top(), scaled.top())
        && near(unscaled.left() + unscaled.width(), scaled.left() + scaled.width())
        && near(unscaled.top() + unscaled.height(), scaled.top() + scaled.height());
}

// A control of a program's design, as the shots compare it.
struct Control
{
    const char *name = nullptr;
    QRect place; // in device-independent pixels from the canvas
    QColor colour; // the window's own for a label
    bool bevel = false; // one of our GraphicalButtons
    bool caption = false;
};

// The colour of both programs' windows.
inline const QColor kWindowColour(128, 128, 255);

// Marquo's controls, each compared on its own.
inline const QList<Control> &marquoControls()
{
    const QColor lightRed(255, 128, 128), lightGreen(128, 255, 128), lightYellow(255, 255, 128);
    static const QList<Control> controls = {
        { "Number of Words label", twipsRect(240, 120, 2055, 375), kWindowColour, false, true },
        { "word count", twipsRect(2280, 120, 855, 375), kWindowColour, false, true },
        { "Elapsed Time label", twipsRect(4080, 360, 2895, 375), kWindowColour, false, true },
        { "Load", twipsRect(360, 1200, 1215, 495), lightRed, true, true },
        { "Start", twipsRect(360, 1920, 1215, 495), lightGreen, true, true },
        { "Faster", twipsRect(360, 2640, 1215, 495), lightRed, true, true },
        { "Slower", twipsRect(360, 3360, 1215, 495), lightYellow, true, true },
        { "Pause", twipsRect(360, 4080, 1215, 495), lightGreen, true, true },
        { "crawl box", twipsRect(2040, 1920, 12135, 675), lightYellow, false, false },
    };
    return controls;
}

// Pagrando's controls below its menu bar, each compared on its own.
inline const QList<Control> &pagrandoControls()
{
    const QColor yellow(255, 255, 0), green(0, 255, 0), lightRed(255, 128, 128),
        lightYellow(255, 255, 128);
    static const QList<Control> controls = {
        { "Load Text File", twipsRect(1080, 1680, 1815, 855), yellow, true, true },
        { "Start Reading", twipsRect(3120, 1680, 1695, 855), green, true, true },
        { "Pause Reading", twipsRect(4920, 1680, 1815, 855), yellow, true, true },
        { "Stop Reading", twipsRect(6840, 1680, 1695, 855), lightRed, true, true },
        { "page box", twipsRect(1200, 3240, 12615, 4215), lightYellow, false, false },
    };
    return controls;
}

} // namespace scaledshots

Q_DECLARE_METATYPE(scaledshots::Control)

namespace scaledshots {

// A table with a row for each of `controls`, named after it, in its column "control".
inline void addControlRows(const QList<Control> &controls)
{
    QTest::addColumn<Control>("control");
    for (const Control &c : controls)
        QTest::newRow(c.name) << c;
}

// The control placed at `logical` (in device-independent pixels from the canvas) on the window
// of colour `window`, in colour `colour` (the window's own for a label): in the scaled shot it
// must cover the same place at `scale` times the size. With `bevel` it is one of our
// GraphicalButtons, whose bevel must keep its share of the button, and with `caption` its text
// must be as large in proportion and drawn at the screen's resolution.
inline void compareControl(const WindowShot &one, const WindowShot &two, QRect logical,
    const QColor &colour, const QColor &window, bool bevel, bool caption)
{
    const qreal factor = two.scale / one.scale;
    const int step = qRound(factor); // one device-independent pixel of the scaled window
    // Where to look: the place the control was given, and a few pixels around it.
    const auto area = [logical](const WindowShot &shot, int margin) {
        const int m = qRound(margin * shot.scale);
        return X11App::toScreen(logical, shot.canvas, shot.scale).adjusted(-m, -m, m, m);
    };
    // Relative to the canvas, so that the two windows' origins drop out.
    const auto fromCanvas = [](const WindowShot &shot, QRect r) {
        return r.translated(-shot.canvas);
    };
    const auto compare = [&](const char *what, QRect r1, QRect r2) {
        QVERIFY2(!r1.isEmpty() && !r2.isEmpty(), what);
        QVERIFY2(scaledBy(fromCanvas(one, r1), fromCanvas(two, r2), factor, 1),
            qPrintable(QStringLiteral("%1 unscaled %2, scaled %3")
                           .arg(QLatin1String(what), describe(fromCanvas(one, r1)),
                               describe(fromCanvas(two, r2)))));
    };

    QRect inside1 = area(one, 0);
    QRect inside2 = area(two, 0);
    if (colour != window) {
        // The control's whole extent: everything around it is the window's colour.
        compare("extent", inkBounds(one.image, area(one, 4), window),
            inkBounds(two.image, area(two, 4), window));
        if (QTest::currentTestFailed())
            return;
    }
    if (bevel) {
        // The face: where the button shows its own colour. The bevel's lines are drawn in
        // device-independent pixels, twice as thick when scaled twice over, so the face scales
        // edge for edge.
        const QRect face1 = boundsOf(one.image, area(one, 0), colour);
        const QRect face2 = boundsOf(two.image, area(two, 0), colour);
        compare("face", face1, face2);
        if (QTest::currentTestFailed())
            return;
        // The caption lies inside the face.
        inside1 = face1.adjusted(1, 1, -1, -1);
        inside2 = face2.adjusted(step, step, -step, -step);
    }
    if (!caption)
        return;

    const QRect ink1 = inkBounds(one.image, inside1, colour);
    const QRect ink2 = inkBounds(two.image, inside2, colour);
    QVERIFY2(!ink1.isEmpty() && !ink2.isEmpty(), "no caption");
    // Type is hinted to whole pixels at each size, so the caption is only about twice as large,
    // but it stays where it was in proportion.
    const QRect rel1 = fromCanvas(one, ink1);
    const QRect rel2 = fromCanvas(two, ink2);
    const QString sizes
        = QStringLiteral("caption unscaled %1, scaled %2").arg(describe(rel1), describe(rel2));
    QVERIFY2(qAbs(rel2.width() - rel1.width() * factor) <= 0.1 * rel1.width() * factor + 2,
        qPrintable(sizes));
    QVERIFY2(qAbs(rel2.height() - rel1.height() * factor) <= 0.1 * rel1.height() * factor + 2,
        qPrintable(sizes));
    QVERIFY2((QPointF(rel2.center()) - QPointF(rel1.center()) * factor).manhattanLength()
            <= 2 * factor + 2,
        qPrintable(sizes));
    // Drawn at the screen's resolution rather than blown up.
    const double uneven = unevenPairShare(two.image, ink2, two.canvas, factor, colour);
    QVERIFY2(uneven > 0.25,
        qPrintable(QStringLiteral("only %1 of the caption's pixel pairs that a blown-up picture "
                                  "would repeat differ")
                       .arg(uneven)));
}

// The same for `control`, on a window of both programs' colour.
inline void compareControl(const WindowShot &one, const WindowShot &two, const Control &control)
{
    compareControl(
        one, two, control.place, control.colour, kWindowColour, control.bevel, control.caption);
}

// The button placed at `logical` in `shot` is drawn crisp: in its bevel, and in the window's
// colour just around it, every pixel is one of the bevel's colours, its face `face` or the
// window's `window`, with nothing blended between them as a picture blown up smoothly would have.
inline void verifyCrisp(
    const WindowShot &shot, QRect logical, const QColor &face, const QColor &window)
{
    const QRect around = X11App::toScreen(logical, shot.canvas, shot.scale).adjusted(-4, -4, 4, 4);
    const QRect extent = inkBounds(shot.image, around, window);
    QVERIFY2(!extent.isEmpty(), "no button");
    const int bevel = qRound(2 * shot.scale);
    const QRect outer = extent.adjusted(-2, -2, 2, 2);
    const QRect inner = extent.adjusted(bevel, bevel, -bevel, -bevel);
    const QList<QRgb> allowed = { QColor(Qt::white).rgb(), QColor(Qt::black).rgb(),
        QColor(128, 128, 128).rgb(), face.rgb(), window.rgb() };
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (inner.contains(x, y))
                continue;
            const QRgb p = shot.image.pixel(x, y);
            QVERIFY2(allowed.contains(p),
                qPrintable(QStringLiteral("%1 at %2,%3 in the bevel")
                               .arg(QColor(p).name())
                               .arg(x)
                               .arg(y)));
        }
    }
}

// The row's control (addControlRows) where the factor puts it from `design` to `zoomed`, and a
// button drawn crisp there.
inline void verifyControlOfRow(const WindowShot &design, const WindowShot &zoomed)
{
    QFETCH(Control, control);
    compareControl(design, zoomed, control);
    if (control.bevel)
        verifyCrisp(zoomed, control.place, control.colour, kWindowColour);
}

} // namespace scaledshots
