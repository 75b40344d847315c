#pragma once

#include "colours/schemeview.h"

#include <QFont>
#include <QObject>
#include <QPalette>

#include <memory>

class QMenuBar;
class QWidget;

// The zoom and colour scheme that a window's menu bar and whatever the window opens (dialogs,
// message boxes, menus, tooltips) take from it, in the desktop's own font and style otherwise.
// A child of the window named "look"; a window opened over it takes the look as it shows, a
// menu as it is polished (it measures itself before it shows).
class WindowLook final : public QObject
{
    Q_OBJECT

public:
    explicit WindowLook(QWidget *window);
    ~WindowLook() override;

    // The look of the window `widget` is part of or was opened over, or null.
    static WindowLook *of(const QWidget *widget);

    qreal zoom() const { return m_zoom; }
    ColourScheme scheme() const { return m_scheme; }
    void setZoom(qreal factor);
    void setScheme(ColourScheme scheme);

    // `popup` and everything in it at the zoom and in the scheme; sizes fixed in it are taken at
    // 100 % the first time. A dialog too large for its screen takes the largest step that fits.
    void applyTo(QWidget *popup) const;

    // For a dialog that remembers its sizes for the next run: those it had at 100 %.
    static void restoreDesignSizes(QWidget *popup);

    // Measured on a bar never shown; 0 when the window has none.
    int menuBarHeight(qreal factor) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The menu bar and the menus made so far.
    void reapply() const;
    void applyAt(QWidget *popup, qreal factor) const;
    // Less a frame around the dialog.
    QRect roomForDialogs() const;

    QWidget *m_window;
    qreal m_zoom = 1;
    ColourScheme m_scheme = ColourScheme::Normal;
    mutable std::unique_ptr<QMenuBar> m_probe;
};
