#pragma once

#include <QColor>
#include <QPushButton>

// A button in a 3-D bevel, painted by itself so that no desktop style washes its colour out.
// `font` is its caption's at 100 %: a larger one later (the zoom) makes the bevel as much larger.
// Enter presses it as Space does.
class GraphicalButton : public QPushButton
{
    Q_OBJECT

public:
    GraphicalButton(
        const QString &caption, const QColor &face, const QFont &font, QWidget *parent = nullptr);

    // The font's size over the one it was made with.
    qreal zoom() const { return m_zoom; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    qreal m_designPoints;
    qreal m_zoom = 1;
};
