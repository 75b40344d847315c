#pragma once

#include <QProxyStyle>

// The desktop's style with its sizes `factor` times as large: icons, scroll bars, check boxes,
// the room a button, menu entry or box leaves around its text, and the margins and spacing
// around things. What it draws, and its colours, are the desktop's.
class ZoomedStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    // `window`'s style of `factor`, a child of it, so that its widgets and what it opens may
    // hold it while they live. Null at 1, where the desktop's own style serves.
    static ZoomedStyle *of(QWidget *window, qreal factor);

    qreal factor() const { return m_factor; }

    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
        const QWidget *widget) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
        Qt::Orientation orientation, const QStyleOption *option,
        const QWidget *widget) const override;

private:
    explicit ZoomedStyle(qreal factor);

    qreal m_factor;
};
