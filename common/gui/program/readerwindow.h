#pragma once

#include <QMainWindow>

#include <functional>
#include <initializer_list>

class GraphicalButton;
class QTimer;
class QtFileChooser;
class QUrl;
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
// timer, the File Open dialog, Ctrl+Q, files dropped anywhere on it, the load failure message
// and the zoom. A window makes its controls on canvas() and then calls finishDesign().
class ReaderWindow : public QMainWindow
{
    Q_OBJECT

public:
    ~ReaderWindow() override;

    // Opens `path` exactly as if it had been chosen in the File Open window: the file named on
    // the command line.
    virtual void openFile(const QString &path) = 0;

    ZoomController &zoom();

    // Tells a listening screen reader `words`, a few words on what just changed ("Paused"),
    // without moving the focus or changing anything a sighted reader sees. The last words told,
    // for tests.
    void announce(const QString &words);
    const QString &lastAnnouncement() const { return m_announced; }

protected:
    ReaderWindow(const WindowNames &names, QWidget *parent);

    QWidget *canvas() const { return m_canvas; }
    // The factor the zoom shows the design at: 1 until finishDesign() has set the zoom up.
    qreal zoomFactor() const;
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
    // on one of `boxes` go to `drop`. The window takes its restored size, and then the zoom
    // remembered from the last run.
    void finishDesign(std::initializer_list<QWidget *> tabOrder, QList<QWidget *> boxes,
        std::function<void(const QList<QUrl> &)> drop);

private:
    QString m_program;
    QWidget *m_canvas;
    QTimer *m_timer;
    QtFileChooser *m_chooser;
    WindowZoom *m_zoom = nullptr;
    QString m_announced;
};
