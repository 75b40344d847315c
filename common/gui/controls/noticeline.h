#pragma once

#include <QLabel>

// Words too long for the label in its font are drawn in the largest smaller one they fit in,
// so that nothing is cut off; the font itself stays as the zoom sets it.
class NoticeLine final : public QLabel
{
    Q_OBJECT

public:
    explicit NoticeLine(QWidget *parent = nullptr);

    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    static constexpr qreal kSmallestPoints = 4;
};
