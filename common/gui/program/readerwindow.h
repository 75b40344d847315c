#pragma once

#include "colours/schemeview.h"
#include "store/storefile.h"
#include "zoom/windowzoom.h"

#include <QMainWindow>

#include <functional>
#include <initializer_list>
#include <memory>

class FocusCanvas;
class GraphicalButton;
class QTimer;
class QtFileChooser;
class QUrl;
class SchemeController;
class WindowLook;
class WindowZoom;
class ZoomController;

// Who a window is: its object name and caption, its tick timer's name and first period, its
// file chooser's name, and the program whose settings hold its zoom.
struct WindowNames
{
    const char *window;
    QString caption;
    const char *timer;
    int timerInterval;
    const char *chooser;
    QString program;
};

// What the two programs' windows have in common: a light-blue window whose controls sit at fixed
// places on its central widget (no layout moves them, at any size of the window), a precise tick
// timer, the File Open dialog, Ctrl+Q, files dropped anywhere on it, the load failure message,
// the zoom, a focus ring around the control with the focus, and the light-on-dark colours its
// key switches to and back. A window makes its controls on canvas() and then calls
// finishDesign().
class ReaderWindow : public QMainWindow, public SchemeView
{
    Q_OBJECT

public:
    ~ReaderWindow() override;

    // Opens `path` exactly as if it had been chosen in the File Open window: the file named on
    // the command line.
    virtual void openFile(const QString &path) = 0;

    ZoomController &zoom();
    const SchemeController &colours() const { return *m_scheme; }

    // Tells a listening screen reader `words`, a few words on what just changed ("Paused"),
    // without moving the focus or changing anything a sighted reader sees. The last words told,
    // for tests.
    void announce(const QString &words) override;
    const QString &lastAnnouncement() const { return m_announced; }

    // SchemeView: every control, the menu bar and whatever the window opens in `scheme`.
    void applyScheme(ColourScheme scheme) override;

protected:
    ReaderWindow(const WindowNames &names, QWidget *parent);

    QWidget *canvas() const;
    // A graphical button named `name` on the canvas, at `geometry` in `font`.
    GraphicalButton *addButton(const char *name, const QString &caption, const QColor &face,
        QRect geometry, const QFont &font);
    QTimer *tickTimer() const { return m_timer; }
    QtFileChooser *fileChooser() const { return m_chooser; }

    // The view operations the two windows share.
    void setTimerRunning(bool on);
    void tellLoadFailure(const QString &message);

    // Called last in a window's constructor, once every control is in place. `tabOrder` is the
    // order of the keyboard focus, the first of them having it; files dropped on the window or
    // on one of `boxes` go to `drop`; `reflow` is how the controls go at a zoom too large for
    // the screen. The window takes its restored size, and then the zoom and the colours
    // remembered from the last run.
    void finishDesign(std::initializer_list<QWidget *> tabOrder, QList<QWidget *> boxes,
        std::function<void(const QList<QUrl> &)> drop, ReflowPlan reflow);

private:
    QString m_program;
    FocusCanvas *m_canvas;
    WindowLook *m_look;
    StoreFile m_settings;
    std::unique_ptr<SchemeController> m_scheme;
    QTimer *m_timer;
    QtFileChooser *m_chooser;
    WindowZoom *m_zoom = nullptr;
    QString m_announced;
};
