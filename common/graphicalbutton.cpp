#include "graphicalbutton.h"

#include "windowservices.h"

#include <QPainter>
#include <QPen>
#include <qdrawutil.h>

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

    QPalette bevel = palette();
    bevel.setColor(QPalette::Light, Qt::white);
    bevel.setColor(QPalette::Button, m_face);
    bevel.setColor(QPalette::Dark, QColor(128, 128, 128));
    bevel.setColor(QPalette::Shadow, Qt::black);
    const QBrush face(m_face);
    qDrawWinButton(&painter, rect(), bevel, sunken, &face);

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
