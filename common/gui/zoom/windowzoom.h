#pragma once

#include "store/storefile.h"
#include "zoom/zoomcontroller.h"
#include "zoom/zoomview.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <memory>

class QMainWindow;
class QProxyStyle;
class QWidget;

// The design of a window whose controls sit at fixed places on its central widget, as built:
// each control's place and size at 100 % and the size of its own font, the window's own font
// and its restored size. apply() shows it at a factor; nothing else moves a control.
class ZoomDesign
{
public:
    // Records `window` as it stands. Controls are the central widget's own children; the menu
    // bar, which keeps the desktop's font and size, is not part of the design.
    explicit ZoomDesign(QMainWindow *window);
    ~ZoomDesign();

    // Every control at `factor` times its place and size (each edge rounded to a pixel) and
    // every font recorded at `factor` times its size; a control that paints itself draws its
    // lines at the factor too, and a scroll bar is `factor` times as wide. At 1 everything is
    // exactly as recorded.
    void apply(qreal factor);
    // The window's restored size for the design at `factor`: its client area below the menu bar
    // at `factor` times the recorded one, the menu bar as it is.
    QSize restoredSize(qreal factor) const;

    // The controls' extent at 100 %, from the central widget's corner to their furthest edges.
    QSize extent() const;
    // The height of the part of the window above the controls that does not zoom.
    int menuHeight() const;

    // `design` at `factor`, edge for edge.
    static QRect scaled(QRect design, qreal factor);

private:
    struct Control
    {
        QWidget *widget;
        QRect design;
        qreal points; // the control's own font's size, or 0 when it has none of its own
    };

    void zoomScrollBars(qreal factor);

    QMainWindow *m_window;
    QList<Control> m_controls;
    qreal m_windowPoints = 0; // the window's own font, or 0
    QSize m_restoredClient; // below the menu bar
    std::unique_ptr<QProxyStyle> m_scrollBarStyle; // the scroll bars' at the factor in force
    qreal m_scrollBarFactor = 1;
};

// A window's zoom: its design (ZoomDesign) shown at the step a ZoomController decides, the step
// kept in the program's settings, and the keys and wheel that reach the controller, bound on the
// window: Ctrl+Plus and Ctrl+= a step up, Ctrl+Minus a step down, Ctrl+0 back to 100 %, Ctrl+9
// the largest step that fits the screen, and the wheel with Ctrl held a step for each notch.
//
// The restored window keeps the zoomed design's client area: a zoom that comes while the window
// is maximized takes effect on its restored size when it is restored.
class WindowZoom final : public QObject, public ZoomView
{
    Q_OBJECT

public:
    // Created once the window's controls are all in place. Reads `application`'s setting and
    // shows the window at it.
    WindowZoom(QMainWindow *window, const QString &application);
    ~WindowZoom() override;

    ZoomController &controller() { return *m_controller; }
    const ZoomDesign &design() const { return m_design; }

    // ZoomView
    void applyZoom(int percent) override;
    QSize availableArea() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives the restored window the size the zoom made for it, once it is restored.
    void restoreSize();

    QMainWindow *m_window;
    ZoomDesign m_design;
    StoreFile m_settings;
    std::unique_ptr<ZoomController> m_controller;
    QSize m_restored; // the restored size to take when the window is next restored, if valid
};
