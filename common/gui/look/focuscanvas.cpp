#include "look/focuscanvas.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

FocusCanvas::FocusCanvas(QWidget *parent) : QWidget(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusCanvas::moveRingToFocus);
}

FocusCanvas::~FocusCanvas()
{
    // The controls go after this part of the canvas, each giving up the focus as it goes.
    disconnect(qApp, &QApplication::focusChanged, this, &FocusCanvas::moveRingToFocus);
}

void FocusCanvas::setRing(int width, const QColor &colour)
{
    if (width == m_width && colour == m_colour)
        return;
    update(ringBand());
    m_width = width;
    m_colour = colour;
    update(ringBand());
}

QRect FocusCanvas::ringBand() const
{
    if (!m_ringed || !m_ringed->isVisible())
        return {};
    return m_ringed->geometry().adjusted(-m_width, -m_width, m_width, m_width);
}

void FocusCanvas::moveRingToFocus()
{
    QWidget *focus = window()->focusWidget();
    if (focus && focus->parentWidget() != this)
        focus = nullptr;
    if (focus == m_ringed)
        return;
    update(ringBand());
    if (m_ringed)
        m_ringed->removeEventFilter(this);
    m_ringed = focus;
    if (m_ringed)
        m_ringed->installEventFilter(this);
    update(ringBand());
}

bool FocusCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ringed) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // Where the ring was, and where it goes.
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusCanvas::showEvent(QShowEvent *event)
{
    // The control given the focus before the window was shown has it once the window shows,
    // whether or not the window manager makes it the active window.
    moveRingToFocus();
    QWidget::showEvent(event);
}

void FocusCanvas::paintEvent(QPaintEvent *)
{
    const QRect outer = ringBand();
    if (outer.isEmpty())
        return;
    QPainter painter(this);
    const QRect inner = m_ringed->geometry();
    // Four bands, each a filled rectangle, so that on a scaled screen the ring keeps its share.
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), m_width), m_colour);
    painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), m_width), m_colour);
    painter.fillRect(QRect(outer.left(), inner.top(), m_width, inner.height()), m_colour);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), m_width, inner.height()), m_colour);
}
