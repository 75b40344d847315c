#pragma once

#include <QLabel>

// A line of words shown large for the reader to see at a glance: the words in the label's own
// font, wrapped at its width, and when they would not fit it in that font, in the largest
// smaller one they fit in, so that nothing of a long sentence is cut off. The font itself stays
// as set (the zoom sets it); only the drawing shrinks.
class NoticeLine final : public QLabel
{
    Q_OBJECT

public:
    explicit NoticeLine(QWidget *parent = nullptr);

    // The font the words are drawn in now.
    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    static constexpr qreal kSmallestPoints = 4;
};
