#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// The surface the controls sit on draws the focus ring just outside the focused one, so that the
// control itself looks as it does without the focus.
class FocusCanvas final : public QWidget
{
    Q_OBJECT

public:
    // At 100 %.
    static constexpr int RING_WIDTH = 3;

    explicit FocusCanvas(QWidget *parent);
    ~FocusCanvas() override;

    void setRing(int width, const QColor &colour);
    int ringWidth() const { return m_width; }
    QColor ringColour() const { return m_colour; }
    QWidget *ringed() const { return m_ringed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveRingToFocus();
    QRect ringBand() const;

    QPointer<QWidget> m_ringed;
    int m_width = RING_WIDTH;
    QColor m_colour = Qt::black;
};
