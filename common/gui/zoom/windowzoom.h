#pragma once

#include "store/keyvaluestore.h"
#include "zoom/reflow.h"
#include "zoom/zoomcontroller.h"
#include "zoom/zoomview.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>

#include <memory>

class QMainWindow;
class QWidget;
class WindowLook;

// How a window's controls are arranged past the step that fits (ZoomView::Layout::Reflowed):
// its bands from the top, each naming its controls (see ReflowBand).
struct ReflowPlan
{
    struct Group
    {
        QList<QWidget *> controls;
        // Each at the size of what it shows rather than its design's: a dot of a label whose
        // design is far larger than the dot.
        bool ownSize = false;
    };
    struct Band
    {
        ReflowBand::Kind kind;
        QList<Group> groups;
    };
    QList<Band> bands;
};

// The design of a window whose controls sit at fixed places on its central widget, as built:
// each control's place and size at 100 % and the size of its own font, the window's own font
// and its restored size. apply() shows it at a factor; nothing else moves a control.
class ZoomDesign
{
public:
    // Records `window` as it stands. Controls are the central widget's own children; the menu
    // bar, which takes the desktop's font (see WindowLook), is not part of the design.
    explicit ZoomDesign(QMainWindow *window);
    ~ZoomDesign();

    // How the controls go past the step that fits.
    void setReflow(ReflowPlan plan) { m_plan = std::move(plan); }

    // Every font recorded at `factor` times its size, and a scroll bar `factor` times as wide;
    // a control that paints itself draws its lines at the factor too. Without a `room` every
    // control at `factor` times its place and size (each edge rounded to a pixel); with one, at
    // `factor` times its size and placed in the room by the window's ReflowPlan, with a gap of
    // REFLOW_GAP times the factor. At 1 and without a room everything is exactly as recorded.
    void apply(qreal factor, QSize room = QSize());
    // The window's restored size for the design at `factor`: its client area below the menu bar
    // at `factor` times the recorded one, and the menu bar as it is now.
    QSize restoredSize(qreal factor) const;

    // The controls' extent at 100 %, from the central widget's corner to their furthest edges.
    QSize extent() const;
    // The height of the part of the window above the controls, as it is now: its menu bar.
    int menuHeight() const;

    // `design` at `factor`, edge for edge.
    static QRect scaled(QRect design, qreal factor);

    // The gap between reflowed controls at 100 %, in pixels.
    static constexpr int REFLOW_GAP = 4;

private:
    struct Control
    {
        QWidget *widget;
        QRect design;
        qreal points; // the control's own font's size, or 0 when it has none of its own
    };

    void zoomScrollBars(qreal factor);
    // Every control of the plan placed in `room` at `factor`.
    QHash<QWidget *, QRect> reflowed(qreal factor, QSize room) const;

    QMainWindow *m_window;
    QList<Control> m_controls;
    ReflowPlan m_plan;
    qreal m_windowPoints = 0; // the window's own font, or 0
    QSize m_restoredClient; // below the menu bar
    qreal m_scrollBarFactor = 1;
};

// A window's zoom: its design (ZoomDesign) shown at the step a ZoomController decides, the step
// kept in the program's settings, and the keys and wheel that reach the controller, bound on the
// window: Ctrl+Plus and Ctrl+= a step up, Ctrl+Minus a step down, Ctrl+0 back to 100 %, Ctrl+9
// the largest step that fits the screen, and the wheel with Ctrl held a step for each notch.
// What the window opens, and its menu bar, take the step through the window's WindowLook; the
// focus ring grows with it.
//
// The restored window keeps the zoomed design's client area: a zoom that comes while the window
// is maximized takes effect on its restored size when it is restored. Past the step that fits,
// the controls are arranged for the room the maximized window has on its screen, and again
// whenever that room changes (another screen, a new frame).
class WindowZoom final : public QObject, public ZoomView
{
    Q_OBJECT

public:
    // Created once the window's controls are all in place, `reflow` saying how they go past the
    // step that fits. Reads the zoom in `settings`, the program's, and shows the window at it.
    WindowZoom(QMainWindow *window, KeyValueStore &settings, ReflowPlan reflow = {});
    ~WindowZoom() override;

    ZoomController &controller() { return *m_controller; }
    const ZoomDesign &design() const { return m_design; }

    // ZoomView
    void applyZoom(int percent, Layout layout) override;
    QSize availableArea(int percent) const override;
    void announce(const QString &words) override;

Q_SIGNALS:
    // The design has been shown at a step, or laid out again for a new room: the controls have
    // their sizes and fonts for it.
    void applied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives the restored window the size the zoom made for it, once it is restored.
    void restoreSize();
    // Tells the controller when the room for the design changed.
    void checkRoom();
    void watchScreen();

    QMainWindow *m_window;
    ZoomDesign m_design;
    std::unique_ptr<ZoomController> m_controller;
    int m_shown = 100; // the step on the window
    QSize m_restored; // the restored size to take when the window is next restored, if valid
    QSize m_room; // the room the step on the window was laid out for
    QSize m_maximizedFrame; // the frame around the window when it was last maximized
    QObject *m_screenWatch = nullptr; // what connects the window's screen to checkRoom
};
