#pragma once

#include "controls/colours.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>

// Checks of what a window looks like as painted: which offscreen screen it is on, the focus ring
// around a control, and the contrast of text against what is behind it.
namespace lookchecks {

// The screen of `size` among the test's offscreen screens (see reading_aids_test's SCREENS).
inline QScreen *screenOfSize(QSize size)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->size() == size)
            return screen;
    return nullptr;
}

// Shows `window` maximized on the screen of `size`, and waits until it is up there.
inline void showMaximizedOn(QWidget &window, QSize size)
{
    QScreen *screen = screenOfSize(size);
    QVERIFY2(screen, "the test runs without that screen");
    window.setScreen(screen);
    window.move(screen->geometry().topLeft());
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.screen(), screen);
    QTRY_VERIFY(window.isMaximized());
}

// The contrast of the text painted in `image` against its ground: the ground is the colour most
// of the picture has, the text the colour of its letters' solid core, the one that stands out
// most from the ground (of those that at least `core` pixels have: an edge's odd shade does
// not count). `ink` is how many pixels stand out from the ground at all.
struct PaintedText
{
    QColor ground;
    QColor text;
    double ratio = 0;
    int ink = 0;
};

inline PaintedText paintedText(const QImage &image, int core = 2)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    PaintedText painted;
    int most = 0;
    for (auto at = counts.cbegin(); at != counts.cend(); ++at) {
        if (at.value() > most) {
            most = at.value();
            painted.ground = QColor::fromRgb(at.key());
        }
    }
    for (auto at = counts.cbegin(); at != counts.cend(); ++at) {
        const QColor c = QColor::fromRgb(at.key());
        const double ratio = contrastRatio(c, painted.ground);
        if (ratio < 1.5)
            continue;
        painted.ink += at.value();
        if (at.value() >= core && ratio > painted.ratio) {
            painted.ratio = ratio;
            painted.text = c;
        }
    }
    return painted;
}

// `w`'s text, as painted, reads at 7:1 or more: a grab of it less `margin` pixels along its
// edges (where frames are drawn), with at least `ink` pixels of it to read.
inline void verifyTextReads(QWidget *w, int margin, const QString &what, int ink = 20)
{
    const QImage shot = w->grab(w->rect().adjusted(margin, margin, -margin, -margin)).toImage();
    // A dot of a letter may have a single pixel of solid core.
    const PaintedText painted = paintedText(shot, ink < 20 ? 1 : 2);
    const QString told = QStringLiteral("%1: text %2 on %3, %4:1 (%5 pixels of ink)")
                             .arg(what, painted.text.name(), painted.ground.name())
                             .arg(painted.ratio, 0, 'f', 2)
                             .arg(painted.ink);
    QVERIFY2(painted.ink >= ink, qPrintable(told));
    QVERIFY2(painted.ratio >= kMinimumContrast, qPrintable(told));
}

// The focus ring around `control` on its parent, as painted: on each side, at a quarter, half
// and three quarters of its length, the band of one colour just outside the control, and the
// colour beyond it.
struct Ring
{
    QColor colour;
    QList<int> widths; // top, right, bottom, left, three of each
    QColor beyond; // the window around the ring
};

inline Ring paintedRing(QWidget *control, int reach)
{
    QWidget *parent = control->parentWidget();
    const QRect r = control->geometry();
    const QRect area = r.adjusted(-reach, -reach, reach, reach);
    const QImage shot = parent->grab(area).toImage();
    const auto at = [&](QPoint p) {
        return shot.pixelColor(p - area.topLeft());
    };
    Ring ring;
    ring.colour = at(QPoint(r.center().x(), r.top() - 1));
    // From the control's edge outwards, along `step`.
    const auto band = [&](QPoint from, QPoint step) {
        int width = 0;
        QPoint p = from;
        while (width < reach - 1 && at(p) == ring.colour) {
            ++width;
            p += step;
        }
        if (!ring.beyond.isValid())
            ring.beyond = at(p);
        return width;
    };
    for (const double part : { 0.25, 0.5, 0.75 }) {
        const int x = r.left() + qRound(r.width() * part);
        const int y = r.top() + qRound(r.height() * part);
        ring.widths << band(QPoint(x, r.top() - 1), QPoint(0, -1))
                    << band(QPoint(r.right() + 1, y), QPoint(1, 0))
                    << band(QPoint(x, r.bottom() + 1), QPoint(0, 1))
                    << band(QPoint(r.left() - 1, y), QPoint(-1, 0));
    }
    return ring;
}

// A focus ring one can see around `control`, whose face is `face`: all around it, `width`
// pixels wide everywhere, at 3:1 or more against the face and against the window beyond it.
inline void verifyFocusRing(QWidget *control, int width, const QColor &face)
{
    const Ring ring = paintedRing(control, width + 4);
    QStringList widths;
    for (const int w : ring.widths)
        widths.append(QString::number(w));
    const QString what = QStringLiteral("%1: ring %2 between face %3 and window %4, widths %5")
                             .arg(control->objectName(), ring.colour.name(), face.name(),
                                 ring.beyond.name(), widths.join(QLatin1Char(' ')));
    QVERIFY2(std::all_of(
                 ring.widths.cbegin(), ring.widths.cend(), [width](int w) { return w == width; }),
        qPrintable(what));
    QVERIFY2(contrastRatio(ring.colour, face) >= 3, qPrintable(what));
    QVERIFY2(contrastRatio(ring.colour, ring.beyond) >= 3, qPrintable(what));
}

} // namespace lookchecks
