#include "controls/noticeline.h"

#include <QPainter>

NoticeLine::NoticeLine(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::Alignment(kFlags & ~Qt::TextWordWrap));
    setFocusPolicy(Qt::NoFocus);
}

QFont NoticeLine::shownFont() const
{
    const QRect room = contentsRect();
    QFont shown = font();
    // A tenth smaller at a time until they fit: on a short screen at the largest steps the line
    // has less than its height, and the words drawn small are better than words cut off.
    while (shown.pointSizeF() > kSmallestPoints) {
        const QRect needed = QFontMetrics(shown).boundingRect(room, kFlags, text());
        if (needed.width() <= room.width() && needed.height() <= room.height())
            break;
        shown.setPointSizeF(shown.pointSizeF() * 0.9);
    }
    return shown;
}

void NoticeLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(shownFont());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), kFlags, text());
}
