#pragma once

#include "colours/schemeview.h"

#include <QFont>
#include <QObject>
#include <QPalette>

#include <memory>

class QMenuBar;
class QWidget;

// What a window's menu bar and everything the window opens take from it: its zoom and its
// colour scheme. Dialogs, message boxes, menus and tooltips get the desktop's font for them at
// the zoom, the desktop's style with its sizes at the zoom (icons, rows, scroll bars, margins),
// and the scheme's colours (popupPalette); at 100 % and in the normal scheme they are exactly
// as the desktop makes them.
//
// Each window has one, a child named "look". A window opened over the window (a dialog, a
// message box over that dialog, a tooltip) is dressed each time it is shown, before it places
// itself; a menu, which measures itself before it shows, when it is first polished and again
// whenever the zoom or the scheme changes, as is the window's menu bar.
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

    // Gives `popup` (a window opened over this one, or the window's menu bar) and everything in
    // it the zoom and the scheme. Sizes fixed in it (its tool buttons, icons, columns, the
    // dialog itself) are taken at 100 % the first time and kept at the zoom from then on. A
    // dialog is kept within its screen: where it could not fit at the zoom (400 % on a small
    // screen), it takes the largest step at which it does.
    void dress(QWidget *popup) const;

    // Gives `popup` back the sizes it had at 100 % (its columns, panes and its own size), as it
    // should keep them when it goes: a dialog that remembers them for the next run.
    static void undress(QWidget *popup);

    // The height of the window's menu bar at `factor`, without changing it; 0 when it has none.
    int menuBarHeight(qreal factor) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Dresses again the menu bar and every window opened over this one that was dressed.
    void dressAll() const;
    void dressAt(QWidget *popup, qreal factor) const;
    // The room on the window's screen for a dialog, less a frame around it.
    QRect roomForDialogs() const;

    QWidget *m_window;
    qreal m_zoom = 1;
    ColourScheme m_scheme = ColourScheme::Normal;
    // A menu bar never shown, to measure the window's at another zoom.
    mutable std::unique_ptr<QMenuBar> m_probe;
};
