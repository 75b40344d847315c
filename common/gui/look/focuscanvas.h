#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// The surface a window's controls sit on, at fixed places. Around whichever of them has the
// window's keyboard focus it draws the focus ring: a solid band all round the control, just
// outside it, so that the control itself looks as it does without the focus. The window keeps
// its focus while a dialog is up over it, and so does the ring.
class FocusCanvas final : public QWidget
{
    Q_OBJECT

public:
    // The ring's width at 100 %; a zoom makes it as many times wider.
    static constexpr int RING_WIDTH = 3;

    explicit FocusCanvas(QWidget *parent);
    ~FocusCanvas() override;

    // The ring `width` pixels wide, in `colour`.
    void setRing(int width, const QColor &colour);
    int ringWidth() const { return m_width; }
    QColor ringColour() const { return m_colour; }
    // The control with the ring around it, or null.
    QWidget *ringed() const { return m_ringed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves the ring to the window's focus, or takes it away when that is not one of the
    // controls.
    void follow();
    // The band the ring covers around the control, empty without one.
    QRect ringRect() const;

    QPointer<QWidget> m_ringed;
    int m_width = RING_WIDTH;
    QColor m_colour = Qt::black;
};
