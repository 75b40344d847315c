#include "graphicalbutton.h"

#include "colours.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace {

// The classic two-line bevel around `r`: outer lines `outerLight` (top, left) and `outerDark`
// (bottom, right), inner lines `innerLight` and `innerDark`, the face `face` inside. Each line is
// one device-independent pixel, filled as a rectangle, so that on a scaled screen it keeps its
// share of the button; Qt's qDrawWinButton draws it in screen pixels, as thin at 2x as at 1x.
void drawBevel(QPainter &painter, QRect r, const QColor &outerLight, const QColor &outerDark,
    const QColor &innerLight, const QColor &innerDark, const QColor &face)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w < 2 || h < 2)
        return;
    painter.fillRect(QRect(x, y, 1, h - 1), outerLight);
    painter.fillRect(QRect(x, y, w - 1, 1), outerLight);
    painter.fillRect(QRect(x, y + h - 1, w, 1), outerDark);
    painter.fillRect(QRect(x + w - 1, y, 1, h), outerDark);
    if (w <= 4 || h <= 4)
        return;
    painter.fillRect(QRect(x + 1, y + 1, 1, h - 3), innerLight);
    painter.fillRect(QRect(x + 1, y + 1, w - 3, 1), innerLight);
    painter.fillRect(QRect(x + 1, y + h - 2, w - 2, 1), innerDark);
    painter.fillRect(QRect(x + w - 2, y + 1, 1, h - 2), innerDark);
    painter.fillRect(QRect(x + 2, y + 2, w - 4, h - 4), face);
}

// Enter on the keypad or Return, without Ctrl, Alt or Shift.
bool isEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The same key event as if Space had been pressed or let go.
QKeyEvent asSpace(const QKeyEvent *event)
{
    return QKeyEvent(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
        event->isAutoRepeat(), ushort(event->count()));
}

} // namespace

GraphicalButton::GraphicalButton(const QString &caption, const QColor &face, QWidget *parent)
    : QPushButton(caption, parent), m_face(face)
{
    setAutoDefault(false);
    setDefault(false);
    setAccessibleName(caption);
    paintControl(this, face, QPalette::ButtonText);
}

void GraphicalButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool sunken = isDown() || isChecked();

    const QColor light(Qt::white), dark(128, 128, 128), shadow(Qt::black);
    if (sunken)
        drawBevel(painter, rect(), shadow, light, dark, m_face, m_face);
    else
        drawBevel(painter, rect(), light, shadow, m_face, dark, m_face);

    QRect caption = rect().adjusted(2, 2, -2, -2);
    if (sunken)
        caption.translate(1, 1);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextWordWrap, text());

    if (hasFocus()) {
        QPen dotted(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(4, 4, -5, -5).translated(sunken ? 1 : 0, sunken ? 1 : 0));
    }
}

void GraphicalButton::keyPressEvent(QKeyEvent *event)
{
    // A push button that is not a default button leaves Enter to its dialog; here it presses
    // the button down, and letting go clicks it, exactly as Space does.
    if (!isEnter(event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    QKeyEvent space = asSpace(event);
    QPushButton::keyPressEvent(&space);
    event->setAccepted(space.isAccepted());
}

void GraphicalButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!isEnter(event)) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    QKeyEvent space = asSpace(event);
    QPushButton::keyReleaseEvent(&space);
    event->setAccepted(space.isAccepted());
}
