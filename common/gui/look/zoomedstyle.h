#pragma once

#include <QProxyStyle>

// The desktop's style with its sizes (icons, scroll bars, margins, the room around a text)
// `factor` times as large.
class ZoomedStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    // A child of `window`, so that what the window opens may hold it; null at 1.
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
