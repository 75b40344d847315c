#pragma once

#include <QColor>
#include <QPushButton>

// A push button in the classic graphical style: a face of exactly its own colour (its palette's
// Button) inside a 3-D bevel, and a caption that wraps onto a second line when one is too narrow
// for it. It paints itself, so no desktop style washes out or replaces the colour. Enter and
// Return press it when it has the focus, as Space does, while it is never a dialog's default
// button. The focus shows as the window's focus ring around it (FocusCanvas).
//
// `font` is the caption's font at 100 %. A larger font later (the window's zoom) draws the bevel
// and the caption's margin as many times larger.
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
