#include "controls/graphicalbutton.h"

#include "controls/colours.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// Lines filled as rectangles, so that they keep their share of the button on a scaled screen:
// Qt's qDrawWinButton draws them in screen pixels, as thin at 2x as at 1x. `inner` is how far in
// from the edge the inner lines reach.
void drawBevel(QPainter &painter, QRect r, int outer, int inner, const QColor &outerLight,
    const QColor &outerDark, const QColor &innerLight, const QColor &innerDark, const QColor &face)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const int a = outer, b = inner;
    if (w < 2 * a || h < 2 * a)
        return;
    painter.fillRect(QRect(x, y, a, h - a), outerLight);
    painter.fillRect(QRect(x, y, w - a, a), outerLight);
    painter.fillRect(QRect(x, y + h - a, w, a), outerDark);
    painter.fillRect(QRect(x + w - a, y, a, h), outerDark);
    if (w <= 2 * b || h <= 2 * b)
        return;
    painter.fillRect(QRect(x + a, y + a, b - a, h - a - b), innerLight);
    painter.fillRect(QRect(x + a, y + a, w - a - b, b - a), innerLight);
    painter.fillRect(QRect(x + a, y + h - b, w - 2 * a, b - a), innerDark);
    painter.fillRect(QRect(x + w - b, y + a, b - a, h - 2 * a), innerDark);
    painter.fillRect(QRect(x + b, y + b, w - 2 * b, h - 2 * b), face);
}

// Enter on the keypad or Return, without Ctrl, Alt or Shift.
bool isEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// `handle` is given Enter or Return as if it were Space, and any other key as it is.
template<typename Handler> void enterAsSpace(QKeyEvent *event, Handler handle)
{
    if (!isEnter(event)) {
        handle(event);
        return;
    }
    QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
        event->isAutoRepeat(), ushort(event->count()));
    handle(&space);
    event->setAccepted(space.isAccepted());
}

} // namespace

GraphicalButton::GraphicalButton(
    const QString &caption, const QColor &face, const QFont &font, QWidget *parent)
    : QPushButton(caption, parent), m_designPoints(font.pointSizeF())
{
    setFont(font);
    setAutoDefault(false);
    setDefault(false);
    setAccessibleName(caption);
    paintControl(this, face, QPalette::ButtonText);
}

void GraphicalButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && m_designPoints > 0)
        m_zoom = font().pointSizeF() / m_designPoints;
    QPushButton::changeEvent(event);
}

void GraphicalButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool sunken = isDown() || isChecked();
    // `n` device-independent pixels of the design at 100 %, at this zoom.
    const auto px = [this](int n) {
        return qRound(n * m_zoom);
    };

    const QColor light(Qt::white), dark(128, 128, 128), shadow(Qt::black);
    const QColor face = palette().color(QPalette::Button);
    if (sunken)
        drawBevel(painter, rect(), px(1), px(2), shadow, light, dark, face, face);
    else
        drawBevel(painter, rect(), px(1), px(2), light, shadow, face, dark, face);

    QRect caption = rect().adjusted(px(2), px(2), -px(2), -px(2));
    if (sunken)
        caption.translate(px(1), px(1));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextWordWrap, text());
}

void GraphicalButton::keyPressEvent(QKeyEvent *event)
{
    // A push button that is not a default button leaves Enter to its dialog; here it presses
    // the button down, and letting go clicks it, exactly as Space does.
    enterAsSpace(event, [this](QKeyEvent *key) { QPushButton::keyPressEvent(key); });
}

void GraphicalButton::keyReleaseEvent(QKeyEvent *event)
{
    enterAsSpace(event, [this](QKeyEvent *key) { QPushButton::keyReleaseEvent(key); });
}
