#pragma once

#include <QColor>
#include <QPushButton>

// A push button in the classic graphical style: a face of exactly its own colour inside a 3-D
// bevel, and a caption that wraps onto a second line when one is too narrow for it. It paints
// itself, so no desktop style washes out or replaces the colour. Enter and Return press it when
// it has the focus, as Space does, while it is never a dialog's default button.
class GraphicalButton : public QPushButton
{
public:
    GraphicalButton(const QString &caption, const QColor &face, QWidget *parent = nullptr);

    // Draws the bevel, the caption's margin and the focus frame `factor` times as large, as the
    // window's zoom draws the whole button; the caption's size comes with the font.
    void setZoom(qreal factor);
    qreal zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QColor m_face;
    qreal m_zoom = 1;
};
