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

struct WindowNames
{
    const char *windowObject;
    QString caption;
    const char *timerObject;
    int timerInterval;
    const char *chooserObject;
    QString settingsProgram; // whose settings and state files
};

// The base of both windows. A window makes its controls at fixed places on canvas() (no layout
// moves them) and then calls finishDesign().
class ReaderWindow : public QMainWindow, public SchemeView
{
    Q_OBJECT

public:
    ~ReaderWindow() override;

    // What the command line names: a file, as if chosen in the File Open window, or "-".
    virtual void openFile(const QString &path) = 0;
    virtual void openPipedText() = 0;

    ZoomController &zoom();
    bool isLoading() const { return m_loading; }
    const SchemeController &colours() const { return *m_scheme; }

    void announce(const QString &words) override;
    // For tests.
    QString lastAnnouncement() const;

    void applyScheme(ColourScheme scheme) override;
    static constexpr int NOTICE_MS = 5000;
    // On the notice line for NOTICE_MS, taking no focus, and announced.
    void tellPosition(const QString &words);
    void followPosition(const std::function<QString()> &words);
    // Null before addNoticeLine().
    QWidget *noticeLine() const;

protected:
    // Without `work` the window runs its loads on the machine's cores.
    ReaderWindow(const WindowNames &names, QWidget *parent, WorkRunner *work);

    WorkRunner &work() const { return *m_work; }
    Clipboard &clipboard() const { return *m_clipboard; }
    // Ctrl+Shift+V, and text dropped on the window outside its boxes.
    virtual void pasteText() = 0;
    virtual void dropText(const OfferedText &offered) = 0;

    QWidget *canvas() const;
    // 1 until finishDesign() has set the zoom up.
    qreal zoomFactor() const;
    // Past the step that fits the screen (ZoomView::Layout::Reflowed).
    bool laysOutItself() const;
    // After each step of the zoom, and each new layout of it.
    virtual void zoomApplied() { }
    GraphicalButton *addButton(const char *name, const QString &caption, const QColor &face,
        QRect geometry, const QFont &font);
    QTimer *tickTimer() const { return m_timer; }
    QtFileChooser *fileChooser() const { return m_chooser; }
    KeyValueStore &stateStore() { return m_state; }
    KeyValueStore &settingsStore() { return m_settings; }
    // On the canvas, so that it zooms with the design: made before finishDesign().
    void addNoticeLine(QRect geometry, const QFont &font);

    // The shortcut of `program`'s `action`, named `name`, anywhere in the window.
    void bindKey(const char *name, Program program, const char *action, std::function<void()> call);
    // `box`'s description names the key that lists `program`'s keys in a message; the focus
    // goes back where it was as the message closes.
    void describeKeys(QWidget *box, Program program);

    // The view operations the two windows share, under their views' names.
    void setTimerEnabled(bool on);
    void setTimerInterval(int ms);
    void showLoadFailure(const QString &message);
    void showLoading(bool on);
    void setBusyPointer(bool on);

    // Last in a window's constructor: the zoom measures the controls in their places. The first
    // of `tabOrder` takes the focus; files dropped on the window or on `boxes` go to `drop`;
    // `reflow` places the controls past the step that fits.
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

// A window driven by a `Controller` as its `View`. No Q_OBJECT: a template cannot have one, and
// ReaderWindow's and the window's own are the ones Qt needs.
template<typename View, typename Controller>
class ReaderWindowFor : public ReaderWindow, public View
{
public:
    Controller &controller() { return *m_controller; }

    void openFile(const QString &path) override { m_controller->onOpenFile(path); }
    void openPipedText() override { m_controller->onOpenPipedText(STDIN_FILENO); }

    // View is a second base: its operations need overriders here to reach ReaderWindow's.
    void setTimerEnabled(bool on) override { ReaderWindow::setTimerEnabled(on); }
    void setTimerInterval(int ms) override { ReaderWindow::setTimerInterval(ms); }
    void showLoadFailure(const QString &message) override
    {
        ReaderWindow::showLoadFailure(message);
    }
    void showLoading(bool on) override { ReaderWindow::showLoading(on); }
    void tellPosition(const QString &sentence) override { ReaderWindow::tellPosition(sentence); }
    void followPosition(const std::function<QString()> &sentence) override
    {
        ReaderWindow::followPosition(sentence);
    }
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
