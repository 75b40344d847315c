/*
 * The common part of a reader's window: it owns the canvas, timer, file chooser, settings and
 * colour scheme, and offers them to the code that builds a window on it. Construction makes what
 * needs no controls. The controls are then added to the canvas, and finishDesign ties them
 * together with tab order, drops, paste, size and zoom. Until then there is no zoom and no key to
 * cancel a load, so several methods check for these. Words for the reader go through tellPosition,
 * which shows them if there is a notice line and announces them either way.
 */
#include "program/readerwindow.h"

#include "colours/schemecontroller.h"
#include "controls/announcer.h"
#include "controls/colours.h"
#include "controls/graphicalbutton.h"
#include "controls/keys.h"
#include "controls/loadfailure.h"
#include "controls/noticeline.h"
#include "controls/twips.h"
#include "look/focuscanvas.h"
#include "look/windowlook.h"
#include "opening/filedrops.h"
#include "opening/qtclipboard.h"
#include "opening/qtfilechooser.h"
#include "opening/threadedwork.h"
#include "zoom/windowzoom.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include <memory>
#include <optional>

// Without a runner from the caller the window makes and owns one; a runner passed in stays the
// caller's. m_work is set from m_ownWork, so the class must declare m_ownWork first.
ReaderWindow::ReaderWindow(const WindowNames &names, QWidget *parent, WorkRunner *work)
    : QMainWindow(parent),
      m_ownWork(work ? nullptr : std::make_unique<ThreadedWork>()),
      m_work(work ? work : m_ownWork.get()),
      m_clipboard(std::make_unique<QtClipboard>()),
      m_settings(StoreFile::settings(names.settingsProgram)),
      m_state(StoreFile::state(names.settingsProgram))
{
    setObjectName(QLatin1String(names.windowObject));
    setWindowTitle(names.caption);
    paintControl(this, kLightBlue, QPalette::WindowText);
    m_look = new WindowLook(this);

    m_canvas = new FocusCanvas(this);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(m_canvas);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QLatin1String(names.timerObject));
    // Qt's default coarse timer may be off by about 5 %; this one keeps to milliseconds as far as
    // the system can.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(names.timerInterval);

    m_chooser = new QtFileChooser(this);
    m_chooser->setObjectName(QLatin1String(names.chooserObject));

    bindKey("keyQuit", Program::Both, "quit", [this] { close(); });

    // Shown where a position is told, the only place for words to the reader.
    m_settings.whenNotKept([this](const QString &words) { tellPosition(words); });
    // Made after the canvas and the look, which applyScheme uses without a check. It is told of
    // the opening only at the end of finishDesign.
    m_scheme = std::make_unique<SchemeController>(*this, m_settings);
    bindKey("keyColours", Program::Both, "colours", [this] { m_scheme->onSwitch(); });
}

ReaderWindow::~ReaderWindow() = default;

QWidget *ReaderWindow::canvas() const
{
    return m_canvas;
}

// The button is the canvas's child: its geometry is in canvas coordinates, and the canvas deletes
// it.
GraphicalButton *ReaderWindow::addButton(
    const char *name, const QString &caption, const QColor &face, QRect geometry, const QFont &font)
{
    auto *button = new GraphicalButton(caption, face, font, m_canvas);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

// Only after finishDesign, which makes m_zoom; the two methods below also work before it.
ZoomController &ReaderWindow::zoom()
{
    return m_zoom->controller();
}

// A zoom of 150 % gives 1.5; before finishDesign it is 1.
qreal ReaderWindow::zoomFactor() const
{
    return m_zoom ? m_zoom->controller().percent() / 100.0 : 1;
}

bool ReaderWindow::laysOutItself() const
{
    return m_zoom && m_zoom->controller().layout() == ZoomView::Layout::Reflowed;
}

void ReaderWindow::announce(const QString &words)
{
    announceIn(this, words);
}

QString ReaderWindow::lastAnnouncement() const
{
    return lastAnnouncementIn(this);
}

void ReaderWindow::applyScheme(ColourScheme scheme)
{
    paintInScheme(this, scheme);
    m_canvas->setRing(m_canvas->ringWidth(), focusRingColour(scheme));
    m_look->setScheme(scheme);
}

// Optional: without this line tellPosition only announces. It starts hidden, and the single-shot
// timer hides it again NOTICE_MS after the last words told.
void ReaderWindow::addNoticeLine(QRect geometry, const QFont &font)
{
    m_notice = new NoticeLine(m_canvas);
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    m_notice->setGeometry(geometry);
    m_notice->setFont(font);
    paintControl(m_notice, kLightBlue, QPalette::WindowText);
    m_notice->hide();

    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setObjectName(QStringLiteral("tmrNotice"));
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(NOTICE_MS);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
}

QWidget *ReaderWindow::noticeLine() const
{
    return m_notice;
}

void ReaderWindow::tellPosition(const QString &words)
{
    if (m_notice) {
        m_notice->setText(words);
        m_notice->show();
        // The line shares the canvas with the other controls, and siblings made after it would
        // otherwise cover it.
        m_notice->raise();
        // Told again, the words stay their whole time from now.
        m_noticeTimer->start();
    }
    announce(words);
}

// Renews words already on show, without announcing them or giving them more time. The function is
// called only if the line is up, so making the words costs nothing otherwise.
void ReaderWindow::followPosition(const std::function<QString()> &words)
{
    if (m_notice && !m_notice->isHidden())
        m_notice->setText(words());
}

// Switching on a timer that already runs starts its current interval afresh.
void ReaderWindow::setTimerEnabled(bool on)
{
    if (on)
        m_timer->start();
    else
        m_timer->stop();
}

void ReaderWindow::setTimerInterval(int ms)
{
    m_timer->setInterval(ms);
}

// A QShortcut's default context is its window, so the key works whichever control in it has the
// focus.
void ReaderWindow::bindKey(
    const char *name, Program program, const char *action, std::function<void()> call)
{
    auto *shortcut = new QShortcut(QKeySequence(keyOf(program, action)), this);
    shortcut->setObjectName(QLatin1String(name));
    connect(shortcut, &QShortcut::activated, this, std::move(call));
}

void ReaderWindow::describeKeys(QWidget *box, Program program)
{
    box->setAccessibleDescription(keysDescription(program));
    // One message, made at the first F1 and kept: a key a screen reader still holds for it as
    // it closes (the release of Esc) then comes to a window that is still there.
    auto message = std::make_shared<QPointer<QMessageBox>>();
    // Shared by the two lambdas: one notes the focus at each opening, the other gives it back at
    // the close. The QPointer turns null if that widget is deleted meanwhile.
    auto focus = std::make_shared<QPointer<QWidget>>();
    const auto show = [this, program, message, focus] {
        if (!*message) {
            *message = new QMessageBox(QMessageBox::Information, windowTitle(),
                keysList(program).join(u'\n'), QMessageBox::Ok, this);
            (*message)->setObjectName(QStringLiteral("msgKeys"));
            connect(*message, &QDialog::finished, this, [this, focus] {
                activateWindow();
                if (*focus)
                    (*focus)->setFocus(Qt::OtherFocusReason);
            });
        }
        *focus = QApplication::focusWidget();
        (*message)->open();
    };
    bindKey("keyKeys", program, "keys", show);
}

void ReaderWindow::showLoadFailure(const QString &message)
{
    showFailure(this, message);
}

void ReaderWindow::showLoading(bool on)
{
    m_loading = on;
    // Off while nothing loads, which leaves its key to others. Before finishDesign there is no
    // shortcut yet; it then takes its state from m_loading.
    if (m_cancelLoad)
        m_cancelLoad->setEnabled(on);
    showPointer();
}

void ReaderWindow::setBusyPointer(bool on)
{
    m_waiting = on;
    showPointer();
}

void ReaderWindow::showPointer()
{
    // The boxes set their own text pointer, so they are told as well as the window.
    const auto show = [](QWidget *w, const std::optional<Qt::CursorShape> &shape) {
        if (shape)
            w->setCursor(*shape);
        else
            w->unsetCursor();
    };
    // Waiting outranks loading: with both on the pointer is the wait cursor, and when only the
    // waiting ends it becomes the busy one. With neither, the window drops its own cursor and the
    // boxes return to the I-beam.
    std::optional<Qt::CursorShape> shape;
    if (m_waiting)
        shape = Qt::WaitCursor;
    else if (m_loading)
        // Busy, but the window still answers: the arrow with the hourglass.
        shape = Qt::BusyCursor;
    show(this, shape);
    for (QWidget *box : std::as_const(m_boxes)) {
        // A scroll area's text lies in its viewport, whose own cursor would hide one set on the
        // area.
        auto *area = qobject_cast<QAbstractScrollArea *>(box);
        QWidget *text = area ? area->viewport() : box;
        text->setCursor(shape.value_or(Qt::IBeamCursor));
    }
}

// Call once, when the controls and any menu bar are there: the tab order, the drops, the height
// and the zoom all build on them.
void ReaderWindow::finishDesign(std::initializer_list<QWidget *> tabOrder, QList<QWidget *> boxes,
    std::function<void(const QList<QUrl> &)> drop, std::function<void()> cancelLoad,
    ReflowPlan reflow)
{
    m_boxes = boxes;
    m_cancelLoad = new QShortcut(QKeySequence(keyOf(Program::Both, "cancelLoad")), this);
    m_cancelLoad->setObjectName(QStringLiteral("keyCancelLoad"));
    m_cancelLoad->setEnabled(m_loading);
    connect(m_cancelLoad, &QShortcut::activated, this, std::move(cancelLoad));
    // Linked in pairs: a, b, c gives a to b, then b to c.
    for (auto at = tabOrder.begin(); at + 1 < tabOrder.end(); ++at)
        setTabOrder(*at, *(at + 1));
    if (tabOrder.size() > 0)
        (*tabOrder.begin())->setFocus();
    acceptFileDrops(
        this, boxes, std::move(drop), [this](const OfferedText &offered) { dropText(offered); });
    bindKey("keyPasteText", Program::Both, "pasteText", [this] { pasteText(); });

    // The restored client area of the design, below the menu bar when there is one.
    const QWidget *menu = menuWidget();
    // The menu's size hint stands in for its height, which is not settled until the window is laid
    // out.
    resize(fromTwips(4680), fromTwips(3135) + (menu ? menu->sizeHint().height() : 0));
    // Last, so that it finds every control in its place.
    m_zoom = new WindowZoom(this, m_settings, std::move(reflow));
    // Connected after the zoom is made, so anything it emits while being constructed does not
    // reach zoomApplied.
    connect(m_zoom, &WindowZoom::applied, this, [this] { zoomApplied(); });
    m_scheme->onOpen();
}
