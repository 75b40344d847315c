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

// Past the step that fits (ZoomView::Layout::Reflowed): bands from the top (ReflowBand).
struct ReflowPlan
{
    struct Group
    {
        QList<QWidget *> controls;
        // At the size of what it shows: a dot of a label whose design is far larger.
        bool ownSize = false;
    };
    struct Band
    {
        ReflowBand::Kind kind;
        QList<Group> groups;
    };
    QList<Band> bands;
};

// A window's controls as built, at 100 %; apply() shows them at a factor, and nothing else moves
// them.
class ZoomDesign
{
public:
    // The central widget's children; the menu bar takes the desktop's font (WindowLook).
    explicit ZoomDesign(QMainWindow *window);
    ~ZoomDesign();

    void setReflow(ReflowPlan plan) { m_plan = std::move(plan); }

    // Fonts, scroll bars, places and sizes at `factor`; with a `room`, the controls placed in it
    // by the ReflowPlan. At 1 without a room, exactly as recorded.
    void apply(qreal factor, QSize room = QSize());
    // The client area at `factor`, and the menu bar as it is now.
    QSize restoredSize(qreal factor) const;

    // At 100 %, from the central widget's corner.
    QSize extent() const;
    int menuHeight() const;

    // Edge for edge, each rounded to a pixel.
    static QRect scaled(QRect design, qreal factor);

    // At 100 %.
    static constexpr int REFLOW_GAP = 4;

private:
    struct Control
    {
        QWidget *widget;
        QRect design;
        qreal points; // the control's own font's size, or 0 when it has none of its own
    };

    void zoomScrollBars(qreal factor);
    QHash<QWidget *, QRect> reflowed(qreal factor, QSize room) const;

    QMainWindow *m_window;
    QList<Control> m_controls;
    ReflowPlan m_plan;
    qreal m_windowPoints = 0; // the window's own font, or 0
    QSize m_restoredClient; // below the menu bar
    qreal m_scrollBarFactor = 1;
};

// The ZoomController's view on a window, with its keys and Ctrl+wheel. A zoom while maximized
// takes effect on the restored size when the window is restored; past the step that fits, the
// controls are laid out again whenever the maximized window's room changes.
class WindowZoom final : public QObject, public ZoomView
{
    Q_OBJECT

public:
    // Once the controls are all in place: it shows the window at the zoom in `settings`.
    WindowZoom(QMainWindow *window, KeyValueStore &settings, ReflowPlan reflow = {});
    ~WindowZoom() override;

    ZoomController &controller() { return *m_controller; }
    const ZoomDesign &design() const { return m_design; }

    void applyZoom(int percent, Layout layout) override;
    QSize availableArea(int percent) const override;
    void announce(const QString &words) override;

Q_SIGNALS:
    // The controls have their sizes and fonts for a step or a new room.
    void applied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreSize();
    void tellRoomIfChanged();
    void watchScreen();

    QMainWindow *m_window;
    ZoomDesign m_design;
    std::unique_ptr<ZoomController> m_controller;
    int m_shownPercent = 100;
    QSize m_restored; // to take when the window is next restored, if valid
    QSize m_laidOutRoom;
    QSize m_maximizedFrame; // when last maximized
    QObject *m_screenWatch = nullptr; // connects the window's screen to tellRoomIfChanged
};
