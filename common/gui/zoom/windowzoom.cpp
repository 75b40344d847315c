#include "zoom/windowzoom.h"

#include "controls/keys.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <cstring>

namespace {

// The desktop's style with scroll bars `factor` times as wide.
class ZoomedScrollBarStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ZoomedScrollBarStyle(qreal factor) : m_factor(factor) { }

    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_ScrollBarExtent || metric == PM_ScrollBarSliderMin)
            return qRound(size * m_factor);
        return size;
    }

private:
    qreal m_factor;
};

void setPointSize(QWidget *widget, qreal points)
{
    QFont font = widget->font();
    if (font.pointSizeF() == points)
        return;
    font.setPointSizeF(points);
    widget->setFont(font);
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

void ZoomDesign::apply(qreal factor)
{
    // The window's font first: the controls that have none of their own take it on. The scroll
    // bars before their boxes' new sizes, which lay them out.
    if (m_windowPoints > 0)
        setPointSize(m_window, m_windowPoints * factor);
    zoomScrollBars(factor);
    for (const Control &c : m_controls) {
        c.widget->setGeometry(scaled(c.design, factor));
        if (c.points > 0)
            setPointSize(c.widget, c.points * factor);
        // A screen reader that keeps the controls' extents is told that they changed; without
        // one listening this returns at once.
        QAccessibleEvent moved(c.widget, QAccessible::LocationChanged);
        QAccessible::updateAccessibility(&moved);
    }
}

void ZoomDesign::zoomScrollBars(qreal factor)
{
    if (factor == m_scrollBarFactor)
        return;
    // At 100 % the scroll bars go back to the desktop's own style. The style of the last factor
    // goes only once no scroll bar uses it any more.
    std::unique_ptr<QProxyStyle> old = std::move(m_scrollBarStyle);
    if (factor != 1)
        m_scrollBarStyle = std::make_unique<ZoomedScrollBarStyle>(factor);
    m_scrollBarFactor = factor;
    for (const Control &c : m_controls) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(c.widget)) {
            area->verticalScrollBar()->setStyle(m_scrollBarStyle.get());
            area->horizontalScrollBar()->setStyle(m_scrollBarStyle.get());
        }
    }
}

QSize ZoomDesign::restoredSize(qreal factor) const
{
    return QSize(qRound(m_restoredClient.width() * factor),
        qRound(m_restoredClient.height() * factor) + menuHeight());
}

WindowZoom::WindowZoom(QMainWindow *window, const QString &application)
    : QObject(window),
      m_window(window),
      m_design(window),
      m_settings(StoreFile::settings(application))
{
    setObjectName(QStringLiteral("zoom"));
    m_controller = std::make_unique<ZoomController>(*this, m_settings, m_design.extent());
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

void WindowZoom::applyZoom(int percent)
{
    const qreal factor = percent / 100.0;
    m_design.apply(factor);
    m_restored = m_design.restoredSize(factor);
    restoreSize();
}

QSize WindowZoom::availableArea() const
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return {};
    const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
    return screen->availableGeometry().size() - frame - QSize(0, m_design.menuHeight());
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
    } else if (event->type() == QEvent::WindowStateChange && watched == m_window) {
        restoreSize();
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

#include "windowzoom.moc"
