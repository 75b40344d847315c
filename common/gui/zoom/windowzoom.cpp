#include "zoom/windowzoom.h"

#include "controls/announcer.h"
#include "controls/keys.h"
#include "look/focuscanvas.h"
#include "look/windowlook.h"
#include "look/zoomedstyle.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>
#include <QWindow>
#include <QtMath>

#include <cstring>

namespace {

void setPointSize(QWidget *widget, qreal points)
{
    QFont font = widget->font();
    if (font.pointSizeF() == points)
        return;
    font.setPointSizeF(points);
    widget->setFont(font);
}

// One line of `box`'s letters inside its frame and margins: the least a box that takes the room
// left over is made.
int oneLineHeight(const QWidget *box)
{
    int height = qCeil(QFontMetricsF(box->font()).lineSpacing());
    if (const auto *frame = qobject_cast<const QFrame *>(box))
        height += 2 * frame->frameWidth();
    // A page box scrolls once its line comes within its bottom margin and a pixel of it.
    if (const auto *page = qobject_cast<const QPlainTextEdit *>(box))
        height += 2 * qCeil(page->document()->documentMargin()) + 1;
    return height;
}

} // namespace

ZoomDesign::ZoomDesign(QMainWindow *window) : m_window(window)
{
    const QWidget *canvas = window->centralWidget();
    for (QWidget *w : canvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const bool ownFont = w->testAttribute(Qt::WA_SetFont);
        m_controls.append({ w, w->geometry(), ownFont ? w->font().pointSizeF() : 0 });
    }
    if (window->testAttribute(Qt::WA_SetFont))
        m_windowPoints = window->font().pointSizeF();
    m_restoredClient = window->size() - QSize(0, menuHeight());
}

ZoomDesign::~ZoomDesign() = default;

QRect ZoomDesign::scaled(QRect design, qreal factor)
{
    const auto at = [factor](int v) {
        return qRound(v * factor);
    };
    const int left = at(design.x()), top = at(design.y());
    return QRect(
        left, top, at(design.x() + design.width()) - left, at(design.y() + design.height()) - top);
}

QSize ZoomDesign::extent() const
{
    QSize size;
    for (const Control &c : m_controls)
        size = size.expandedTo(
            QSize(c.design.x() + c.design.width(), c.design.y() + c.design.height()));
    return size;
}

int ZoomDesign::menuHeight() const
{
    const QWidget *menu = m_window->menuWidget();
    return menu ? menu->sizeHint().height() : 0;
}

void ZoomDesign::apply(qreal factor, QSize room)
{
    // The fonts first, the window's before the controls' (those that have none of their own take
    // it on): a reflowed control may take the size of what it shows. The scroll bars before
    // their boxes' new sizes, which lay them out.
    if (m_windowPoints > 0)
        setPointSize(m_window, m_windowPoints * factor);
    zoomScrollBars(factor);
    for (const Control &c : m_controls) {
        if (c.points > 0)
            setPointSize(c.widget, c.points * factor);
    }
    const QHash<QWidget *, QRect> places
        = room.isValid() ? reflowed(factor, room) : QHash<QWidget *, QRect>();
    for (const Control &c : m_controls) {
        c.widget->setGeometry(places.value(c.widget, scaled(c.design, factor)));
        // A screen reader that keeps the controls' extents is told that they changed; without
        // one listening this returns at once.
        QAccessibleEvent moved(c.widget, QAccessible::LocationChanged);
        QAccessible::updateAccessibility(&moved);
    }
}

QHash<QWidget *, QRect> ZoomDesign::reflowed(qreal factor, QSize room) const
{
    const auto designOf = [this](const QWidget *w) {
        for (const Control &c : m_controls) {
            if (c.widget == w)
                return c.design;
        }
        return QRect();
    };
    QList<ReflowBand> bands;
    QList<QWidget *> order;
    for (const ReflowPlan::Band &planned : m_plan.bands) {
        ReflowBand band { planned.kind, {} };
        for (const ReflowPlan::Group &group : planned.groups) {
            QList<QRect> rects;
            for (QWidget *w : group.controls) {
                QRect r = scaled(designOf(w), factor);
                if (group.ownSize)
                    r.setSize(w->sizeHint());
                if (planned.kind == ReflowBand::Kind::Rest
                    || planned.kind == ReflowBand::Kind::Line)
                    r.setHeight(oneLineHeight(w));
                rects.append(r);
                order.append(w);
            }
            band.groups.append(rects);
        }
        bands.append(band);
    }
    const QList<QRect> placed = reflow(bands, room, qRound(REFLOW_GAP * factor));
    QHash<QWidget *, QRect> places;
    for (qsizetype i = 0; i < order.size() && i < placed.size(); ++i)
        places.insert(order[i], placed[i]);
    return places;
}

void ZoomDesign::zoomScrollBars(qreal factor)
{
    if (factor == m_scrollBarFactor)
        return;
    // At 100 % the scroll bars go back to the desktop's own style.
    m_scrollBarFactor = factor;
    for (const Control &c : m_controls) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(c.widget)) {
            area->verticalScrollBar()->setStyle(ZoomedStyle::at(factor));
            area->horizontalScrollBar()->setStyle(ZoomedStyle::at(factor));
        }
    }
}

QSize ZoomDesign::restoredSize(qreal factor) const
{
    return QSize(qRound(m_restoredClient.width() * factor),
        qRound(m_restoredClient.height() * factor) + menuHeight());
}

WindowZoom::WindowZoom(QMainWindow *window, KeyValueStore &settings, ReflowPlan reflow)
    : QObject(window), m_window(window), m_design(window)
{
    setObjectName(QStringLiteral("zoom"));
    m_design.setReflow(std::move(reflow));
    m_controller = std::make_unique<ZoomController>(*this, settings, m_design.extent());
    ZoomController &c = *m_controller;

    const struct
    {
        const char *action;
        void (ZoomController::*call)();
    } actions[] = {
        { "zoomIn", &ZoomController::onZoomIn },
        { "zoomOut", &ZoomController::onZoomOut },
        { "zoomReset", &ZoomController::onReset },
        { "zoomFit", &ZoomController::onFit },
    };
    for (const KeyUse &use : keysOf(Program::Both)) {
        for (const auto &action : actions) {
            if (std::strcmp(use.action, action.action) != 0)
                continue;
            auto *shortcut = new QShortcut(QKeySequence(use.key), window);
            shortcut->setContext(Qt::WindowShortcut);
            connect(
                shortcut, &QShortcut::activated, this, [&c, call = action.call] { (c.*call)(); });
        }
    }

    // A wheel turn goes to the control under the pointer and, when that does not take it, on to
    // the window. A box that scrolls takes it for itself: its parts are watched too.
    window->installEventFilter(this);
    for (QAbstractScrollArea *area :
        window->centralWidget()->findChildren<QAbstractScrollArea *>()) {
        area->installEventFilter(this);
        for (QWidget *part : area->findChildren<QWidget *>())
            part->installEventFilter(this);
    }

    c.onOpen();
}

WindowZoom::~WindowZoom() = default;

void WindowZoom::applyZoom(int percent, Layout layout)
{
    const qreal factor = percent / 100.0;
    // The menu bar first: the room below it depends on its height.
    if (WindowLook *look = WindowLook::of(m_window))
        look->setZoom(factor);
    if (auto *canvas = qobject_cast<FocusCanvas *>(m_window->centralWidget()))
        canvas->setRing(qRound(FocusCanvas::RING_WIDTH * factor), canvas->ringColour());
    m_room = availableArea(percent);
    m_design.apply(factor, layout == Layout::Reflowed ? m_room : QSize());
    if (percent != m_shown) {
        m_shown = percent;
        m_restored = m_design.restoredSize(factor);
        restoreSize();
    }
    Q_EMIT applied();
}

QSize WindowZoom::availableArea(int percent) const
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return {};
    // The window opens maximized, and a maximized window's frame may be narrower than a
    // restored one's: the room is the maximized window's, once it has been seen.
    QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
    if (!m_window->isMaximized() && m_maximizedFrame.isValid())
        frame = m_maximizedFrame;
    const WindowLook *look = WindowLook::of(m_window);
    const int menu = look ? look->menuBarHeight(percent / 100.0) : m_design.menuHeight();
    return screen->availableGeometry().size() - frame - QSize(0, menu);
}

void WindowZoom::checkRoom()
{
    if (m_window->isMaximized())
        m_maximizedFrame = m_window->frameGeometry().size() - m_window->geometry().size();
    if (m_shown != 100 && availableArea(m_shown) != m_room)
        m_controller->onRoomChanged();
}

void WindowZoom::watchScreen()
{
    QWindow *handle = m_window->windowHandle();
    if (!handle || m_screenWatch)
        return;
    m_screenWatch = new QObject(this);
    const auto watch = [this](QScreen *screen) {
        // A fresh connection to the screen the window is on now.
        delete m_screenWatch->findChild<QObject *>();
        auto *on = new QObject(m_screenWatch);
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, on, [this] { checkRoom(); });
        checkRoom();
    };
    connect(handle, &QWindow::screenChanged, m_screenWatch, watch);
    watch(handle->screen());
}

bool WindowZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (wheel->modifiers() & Qt::ControlModifier && widget && widget->window() == m_window) {
            m_controller->onWheel(wheel->angleDelta().y());
            return true;
        }
    } else if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
            restoreSize();
            checkRoom();
            break;
        case QEvent::Show:
            watchScreen();
            checkRoom();
            break;
        case QEvent::Resize:
        case QEvent::Move:
            checkRoom();
            break;
        default:
            break;
        }
    }
    return false;
}

void WindowZoom::restoreSize()
{
    // Maximized, full screen or minimized, the window keeps the size for when it is restored.
    if (!m_restored.isValid()
        || m_window->windowState()
            & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    m_window->resize(m_restored);
    m_restored = QSize();
}

void WindowZoom::announce(const QString &words)
{
    announceIn(m_window, words);
}
