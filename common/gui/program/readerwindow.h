#pragma once

#include "colours/schemeview.h"
#include "files/offeredtext.h"
#include "runtime/clock.h"
#include "store/storefile.h"
#include "zoom/windowzoom.h"

#include <QMainWindow>

#include <functional>
#include <initializer_list>
#include <memory>
#include <unistd.h>

enum class Program;
class FocusCanvas;
class GraphicalButton;
class NoticeLine;
class QShortcut;
class QTimer;
class QtFileChooser;
class QUrl;
class SchemeController;
class WindowLook;
class WindowZoom;
class WorkRunner;
class ZoomController;

// Who a window is: its object name and caption, its tick timer's name and first period, its
// file chooser's name, and the program whose settings hold its zoom and whose state file holds
// how far the reader came.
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
// the zoom, a focus ring around the control with the focus, the light-on-dark colours its key
// switches to and back, the program's state file and a line of large words for what the reader
// asks to be told. A window makes its controls on canvas() and then calls finishDesign().
class ReaderWindow : public QMainWindow, public SchemeView
{
    Q_OBJECT

public:
    ~ReaderWindow() override;

    // Opens `path` exactly as if it had been chosen in the File Open window: the file named on
    // the command line.
    virtual void openFile(const QString &path) = 0;
    // Reads the text piped to the program, as if it were a file: "-" named on the command line.
    virtual void openPipedText() = 0;

    ZoomController &zoom();
    // Whether a file is loading now.
    bool isLoading() const { return m_loading; }
    const SchemeController &colours() const { return *m_scheme; }

    // Tells a listening screen reader `words`, a few words on what just changed ("Paused"),
    // without moving the focus or changing anything a sighted reader sees (announceIn). The last
    // words told, for tests.
    void announce(const QString &words) override;
    QString lastAnnouncement() const;

    // SchemeView: every control, the menu bar and whatever the window opens in `scheme`.
    void applyScheme(ColourScheme scheme) override;
    // How long tell() shows its words.
    static constexpr int NOTICE_MS = 5000;
    // Shows `words` large on the window's notice line for NOTICE_MS, taking no focus, and tells
    // a listening screen reader them (announce).
    void tell(const QString &words);
    // While the words of tell() still show, they become what `words` gives, neither told to a
    // screen reader again nor shown longer.
    void follow(const std::function<QString()> &words);
    // The line tell() shows its words on, or null before addNoticeLine().
    QWidget *noticeLine() const;

protected:
    // `work` runs the window's loads; without one the window has its own, on the machine's cores.
    ReaderWindow(const WindowNames &names, QWidget *parent, WorkRunner *work);

    WorkRunner &work() const { return *m_work; }
    // The clipboard that Ctrl+Shift+V reads.
    Clipboard &clipboard() const { return *m_clipboard; }
    // The text on the clipboard to read, and text dropped on the window outside its boxes.
    virtual void pasteText() = 0;
    virtual void dropText(const OfferedText &offered) = 0;

    QWidget *canvas() const;
    // The factor the zoom shows the design at: 1 until finishDesign() has set the zoom up.
    qreal zoomFactor() const;
    // Whether the window lays its controls out itself, past the step that fits the screen
    // (ZoomView::Layout::Reflowed), rather than at the design's places.
    bool laysOutItself() const;
    // The zoom has shown the design at a step, or laid it out again for another room.
    virtual void zoomApplied() { }
    // A graphical button named `name` on the canvas, at `geometry` in `font`.
    GraphicalButton *addButton(const char *name, const QString &caption, const QColor &face,
        QRect geometry, const QFont &font);
    QTimer *tickTimer() const { return m_timer; }
    QtFileChooser *fileChooser() const { return m_chooser; }
    // The program's state: how far the reader came in each file.
    KeyValueStore &stateStore() { return m_state; }
    // The program's settings: the zoom, the colours and whatever else the reader chose.
    KeyValueStore &settingsStore() { return m_settings; }
    // The line where tell() shows its words: a label on the canvas at `geometry` in `font`,
    // hidden until told, so that it zooms with the rest of the design. Made among the controls,
    // before finishDesign.
    void addNoticeLine(QRect geometry, const QFont &font);

    // Gives `box` a description that names the key of the list of keys, and binds that key: it
    // shows `program`'s keys in a message over the window, at its zoom and in its colours, which
    // a screen reader reads out as it opens, and gives the focus back where it was as it closes.
    void describeKeys(QWidget *box, Program program);

    // The view operations the two windows share.
    void setTimerRunning(bool on);
    // A message box that tells why something the reader asked for failed.
    void tellFailure(const QString &message);
    // While a file loads the pointer is busy over the whole window, and Esc ends the load.
    void setLoading(bool on);
    // The hourglass over the whole window: a wait with nothing else to do, over a load's pointer.
    void setWaiting(bool on);

    // Called last in a window's constructor, once every control is in place. `tabOrder` is the
    // order of the keyboard focus, the first of them having it; files dropped on the window or
    // on one of `boxes` go to `drop`, Esc to `cancelLoad`; `reflow` is how the controls go at a
    // zoom too large for the screen. The window takes its restored size, and then the zoom and the
    // colours remembered from the last run.
    void finishDesign(std::initializer_list<QWidget *> tabOrder, QList<QWidget *> boxes,
        std::function<void(const QList<QUrl> &)> drop, std::function<void()> cancelLoad,
        ReflowPlan reflow);

private:
    void showPointer();

    std::unique_ptr<WorkRunner> m_ownWork;
    WorkRunner *m_work;
    std::unique_ptr<Clipboard> m_clipboard;
    FocusCanvas *m_canvas;
    WindowLook *m_look;
    StoreFile m_settings;
    std::unique_ptr<SchemeController> m_scheme;
    QTimer *m_timer;
    QtFileChooser *m_chooser;
    StoreFile m_state;
    NoticeLine *m_notice = nullptr;
    QTimer *m_noticeTimer = nullptr;
    WindowZoom *m_zoom = nullptr;
    QShortcut *m_cancelLoad = nullptr;
    QList<QWidget *> m_boxes;
    bool m_loading = false;
    bool m_waiting = false;
};

// A program's window whose controller is a `Controller` driving it as a `View`: what both
// windows do alike to carry out their controller's view operations (the timer, the failure
// message, the pointer of a load, the words told), the file named on the command line, the
// clock the controller reads, and the controller told when the window closes. A template, so it
// carries no Q_OBJECT of its own: ReaderWindow's and the window's own are the ones Qt sees.
template<typename View, typename Controller>
class ReaderWindowFor : public ReaderWindow, public View
{
public:
    Controller &controller() { return *m_controller; }

    void openFile(const QString &path) override { m_controller->onOpenFile(path); }
    void openPipedText() override { m_controller->onOpenPipedText(STDIN_FILENO); }

    // The View operations the two windows share.
    void setTimerEnabled(bool on) override { setTimerRunning(on); }
    void showLoadFailure(const QString &message) override { tellFailure(message); }
    void showLoading(bool on) override { setLoading(on); }
    void tellPosition(const QString &sentence) override { tell(sentence); }
    void followPosition(const std::function<QString()> &sentence) override { follow(sentence); }
    void announce(const QString &words) override { ReaderWindow::announce(words); }

protected:
    using ReaderWindow::ReaderWindow;

    void pasteText() override { m_controller->onPasteText(clipboard()); }
    void dropText(const OfferedText &offered) override { m_controller->onDropText(offered); }

    void closeEvent(QCloseEvent *event) override
    {
        m_controller->onClose();
        ReaderWindow::closeEvent(event);
    }

    MonotonicClock m_clock;
    // Made in the window's constructor, once its controls are there.
    std::unique_ptr<Controller> m_controller;
};
