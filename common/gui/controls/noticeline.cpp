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
    // A tenth smaller at a time, down to a third of the size: far smaller would not be read.
    for (const qreal full = shown.pointSizeF(); shown.pointSizeF() > full / 3;) {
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
