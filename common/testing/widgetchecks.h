#pragma once

#include "program/readerwindow.h"
#include "program/startup.h"
#include "testing/lookchecks.h"
#include "zoom/zoomcontroller.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <map>
#include <memory>
#include <source_location>

// Checks and helpers shared by the window tests.
//
// No window test waits on wall-clock time for an outcome. A timer's tick is driven by emitting
// its timeout(); anything else is waited for as a condition (QTRY_ on the condition itself,
// QSignalSpy::wait on a signal that must come), never for a fixed delay. A test of a real window
// may wait for a window to appear (whenModalOpens, qWaitForWindowExposed), never for a tick.
namespace widgetchecks {

// What screen readers have been told in `window`, oldest first: the names of the notifications
// shown in a status bar, as a screen reader finds them. News goes out at the next turn of the
// event loop, so wait for it (QTRY_).
inline QStringList newsTold(const QWidget *window)
{
    QStringList told;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        QAccessibleInterface *news = QAccessible::queryAccessibleInterface(w);
        QAccessibleInterface *bar = news ? news->parent() : nullptr;
        if (news && w->isVisible() && news->role() == QAccessible::Notification && bar
            && bar->role() == QAccessible::StatusBar)
            told.append(news->text(QAccessible::Name));
    }
    return told;
}

// The last piece of news told in `window`, or nothing.
inline QString lastNewsTold(const QWidget *window)
{
    const QStringList told = newsTold(window);
    return told.isEmpty() ? QString() : told.last();
}

// The widgets that take the keyboard focus, in tab order, starting from `first`.
inline QStringList tabOrder(QWidget *first)
{
    QStringList names;
    QWidget *w = first;
    do {
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(first->window()))
            names.append(w->objectName());
        w = w->nextInFocusChain();
    } while (w && w != first);
    return names;
}

// The caption fits its control in the control's own font.
inline bool captionFits(const QWidget *w, const QString &caption, bool wraps)
{
    const QFontMetrics metrics(w->font());
    const QRect room = w->rect().adjusted(2, 2, -2, -2);
    const QRect needed
        = metrics.boundingRect(room, Qt::AlignCenter | (wraps ? Qt::TextWordWrap : 0), caption);
    return needed.width() <= room.width() && metrics.ascent() + metrics.descent() <= room.height();
}

namespace detail {

// The windows whenModalOpens and whenPopupOpens wait for, each by where it was asked for.
inline std::map<int, std::source_location> &awaitedWindows()
{
    static std::map<int, std::source_location> awaited;
    return awaited;
}

inline void failAt(const QString &what, const std::source_location &where)
{
    QTest::qFail(qPrintable(what), where.file_name(), int(where.line()));
}

// Runs `act` on the window `find` returns once it returns one, polling from the event loop,
// for at most five seconds; then fails the test at `where`.
template<typename T>
void whenWindowOpens(
    T *(*find)(), std::function<void(T *)> act, const char *what, const std::source_location &where)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    static int lastAwaited = 0;
    const int awaited = ++lastAwaited;
    awaitedWindows().emplace(awaited, where);
    QObject::connect(poll, &QTimer::timeout, [poll, find, act, deadline, what, where, awaited] {
        T *window = find();
        if (!window && !deadline->hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        awaitedWindows().erase(awaited);
        if (window)
            act(window);
        else
            failAt(
                QStringLiteral("no %1 opened within five seconds").arg(QLatin1String(what)), where);
    });
    poll->start();
}

} // namespace detail

// Runs `act` on the next modal window of type T once it is up, from inside its modal loop. If
// none comes up within five seconds, the test fails where this was called.
template<typename T>
void whenModalOpens(
    std::function<void(T *)> act, std::source_location where = std::source_location::current())
{
    detail::whenWindowOpens<T>([] { return qobject_cast<T *>(QApplication::activeModalWidget()); },
        std::move(act), "modal window of the awaited kind", where);
}

// The same for the next popup of type T, such as a context menu, from inside its own loop.
template<typename T>
void whenPopupOpens(
    std::function<void(T *)> act, std::source_location where = std::source_location::current())
{
    detail::whenWindowOpens<T>([] { return qobject_cast<T *>(QApplication::activePopupWidget()); },
        std::move(act), "popup of the awaited kind", where);
}

// While it lives, closes every modal window left up for longer than `ms`: a check that fails
// while a dialog is open must not hang the test. When it goes, at the end of a test, it fails
// the test for every window still awaited by whenModalOpens or whenPopupOpens, where each was
// asked for, rather than let the wait run into the next test.
class ModalWatchdog
{
public:
    explicit ModalWatchdog(int ms = 15000)
    {
        m_timer.setInterval(ms);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            while (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_timer.start();
    }
    ~ModalWatchdog()
    {
        // The polls themselves stay, and each fails once more when it runs out.
        for (const auto &[awaited, where] : detail::awaitedWindows())
            detail::failAt(QStringLiteral("the awaited window never opened"), where);
    }
    ModalWatchdog(const ModalWatchdog &) = delete;
    ModalWatchdog &operator=(const ModalWatchdog &) = delete;

private:
    QTimer m_timer;
};

// Types `path` into the open file dialog's name box and clicks its Open button.
inline void typeIntoDialog(QFileDialog *dialog, const QString &path)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(edit && buttons);
    // Keys go where a user's would: into the name box of the active dialog. The dialog keeps
    // its list in step with the typed name only while the name box has the focus.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    // Keys for what a keyboard has keys for; anything else arrives as a user's input method
    // would deliver it, committed text.
    for (qsizetype at = 0; at < path.size();) {
        const bool ascii = path[at].unicode() < 0x80;
        qsizetype end = at;
        while (end < path.size() && (path[end].unicode() < 0x80) == ascii)
            ++end;
        if (ascii) {
            QTest::keyClicks(edit, path.mid(at, end - at));
        } else {
            QInputMethodEvent typed;
            typed.setCommitString(path.mid(at, end - at));
            QCoreApplication::sendEvent(edit, &typed);
        }
        at = end;
    }
    // As a user would, close the completer's list of names before going for the button.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->hide();
    QAbstractButton *open = buttons->button(QDialogButtonBox::Open);
    QVERIFY(open);
    // The dialog weighs the typed name against its folder, which it reads in the background.
    QTRY_VERIFY(open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
}

// Drags `data` from another program over `target` and drops it there, as Qt hands such a drag to
// the widget under the pointer: it enters, moves and drops at `at` (the middle when not given).
// Returns the action the drop was taken with, or Qt::IgnoreAction when it was refused.
inline Qt::DropAction dropOn(QWidget *target, const QMimeData &data,
    Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction, QPoint at = QPoint(-1, -1))
{
    const QPoint pos = at == QPoint(-1, -1) ? target->rect().center() : at;
    QDragEnterEvent enter(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(pos), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// What a file manager puts in a drag of `files`: their addresses, and the same as text.
inline void addFiles(QMimeData &data, const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(file.contains(QLatin1String("://")) ? QUrl(file) : QUrl::fromLocalFile(file));
    data.setUrls(urls);
}

// A screen reader's view of `button`'s key: its key binding, and the description it reads out.
inline QStringList accessibleKeys(QWidget *button)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    if (!accessible || !accessible->actionInterface())
        return {};
    return accessible->actionInterface()->keyBindingsForAction(
               QAccessibleActionInterface::pressAction())
        << accessible->text(QAccessible::Description);
}

// A desktop theme writing in `text` on controls of `fill`.
inline QPalette theme(const QColor &text, const QColor &fill)
{
    QPalette palette;
    for (const auto role : { QPalette::Window, QPalette::Base, QPalette::Button })
        palette.setColor(role, fill);
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, text);
    return palette;
}

// The colour a theme's text must become on each fill colour (by its RGB value) the windows use.
using TextOnFill = QHash<QRgb, QColor>;

// The themes a window's text colours are tried on, each with the colour its text must become on
// every fill the windows use, worked out by hand from the WCAG contrast ratios (7:1 or more keeps
// the desktop's colour, anything less gives black): light blue 6.45 for black, 5.0 for
// near-black; light red 6.7 for near-black; light green 12.8, light yellow 15.4, yellow 15.2 and
// green 11.9 for near-black; near-white 1.1 to 1.8 on all.
inline void addThemeRows()
{
    QTest::addColumn<QPalette>("theme");
    QTest::addColumn<TextOnFill>("textOn");

    const QColor black(Qt::black), nearBlack(0x20, 0x20, 0x20), nearWhite(0xEE, 0xEE, 0xEE);
    const QRgb lightBlue = qRgb(128, 128, 255), lightRed = qRgb(255, 128, 128),
               lightGreen = qRgb(128, 255, 128), lightYellow = qRgb(255, 255, 128),
               yellow = qRgb(255, 255, 0), green = qRgb(0, 255, 0);
    const auto everywhere = [&](const QColor &c) {
        return TextOnFill { { lightBlue, c }, { lightRed, c }, { lightGreen, c },
            { lightYellow, c }, { yellow, c }, { green, c } };
    };
    QTest::newRow("light theme: black text") << theme(black, Qt::white) << everywhere(black);
    QTest::newRow("dark theme: near-white text gives way to black everywhere")
        << theme(nearWhite, nearBlack) << everywhere(black);
    QTest::newRow("near-black text stays where it reads at 7:1")
        << theme(nearBlack, Qt::white)
        << TextOnFill { { lightBlue, black }, { lightRed, black }, { lightGreen, nearBlack },
               { lightYellow, nearBlack }, { yellow, nearBlack }, { green, nearBlack } };
}

// A control's text colour role on its fill colour role.
struct TextRoles
{
    const char *name;
    QPalette::ColorRole text;
    QPalette::ColorRole fill;
};

// Every control of `window` named in `controls` writes its text, active or not, in the colour
// `textOn` gives for its fill.
inline void verifyTextColours(
    QWidget *window, const TextOnFill &textOn, std::initializer_list<TextRoles> controls)
{
    for (const TextRoles &c : controls) {
        const auto *control = window->findChild<QWidget *>(QLatin1String(c.name));
        QVERIFY2(control, c.name);
        const QColor fill = control->palette().color(c.fill);
        QVERIFY2(textOn.contains(fill.rgb()),
            qPrintable(QStringLiteral("%1: no colour given for its fill %2")
                           .arg(QLatin1String(c.name), fill.name())));
        const QColor wanted = textOn.value(fill.rgb());
        for (const auto group : { QPalette::Active, QPalette::Inactive }) {
            const QColor used = control->palette().color(group, c.text);
            QVERIFY2(used == wanted,
                qPrintable(
                    QStringLiteral("%1 writes in %2 on %3, not %4")
                        .arg(QLatin1String(c.name), used.name(), fill.name(), wanted.name())));
        }
    }
}

// The event loop still runs: a timer started now fires within `ms`.
inline bool staysResponsive(int ms = 5000)
{
    QObject context;
    bool fired = false;
    QTimer::singleShot(0, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, ms);
}

// The pixel colour of `w` at its point `at`, as painted.
inline QColor paintedAt(QWidget *w, QPoint at)
{
    return w->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
}

// Turns the mouse wheel over the middle of `w` by `angleDelta` eighths of a degree (120 a notch,
// positive away from the user) with `modifiers` held. The turn goes where a real one would:
// to `w`, and on to its parents when `w` does not take it. Returns whether any widget took it.
inline bool turnWheel(QWidget *w, int angleDelta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton,
        modifiers, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    return QApplication::instance()->notify(w, &wheel) && wheel.isAccepted();
}

// Starts `window` as main() starts the program `name` with `file` on its command line: shown
// maximized, the file loaded once the window is up. Returns once the window is the active one.
inline void startWithFile(ReaderWindow &window, const QString &name, const QString &file)
{
    const ProgramInfo program { name, QString(), QString() };
    const CommandLine commandLine({ name, file }, program);
    QCOMPARE(commandLine.request(), CommandLine::Request::Run);
    showProgramWindow(window, commandLine);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Presses `key` with Ctrl where the user types: in the control that has the focus.
inline void ctrl(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
}

// Zooms the window `zoom` belongs to to `percent` with the keys: back to 100 %, then up a step at
// a time.
inline void zoomTo(const ZoomController &zoom, int percent)
{
    ctrl(Qt::Key_0);
    while (zoom.percent() < percent)
        ctrl(Qt::Key_Plus);
    QCOMPARE(zoom.percent(), percent);
}

// The `count` controls on the canvas of `design`, a window at 100 %, each stand under their
// names in `zoomed`, a window of the same design at `percent` %: the design's rectangle times the
// factor, each edge within a pixel (to the pixel at 100 %), the font as much larger in the same
// style, the caption of a button or label still inside it, and a screen reader told where the
// control is now. `own` then checks what else the window's own design asks of each control, given
// the control at 100 % and zoomed.
inline void verifyZoomedDesign(const QMainWindow &design, const QWidget &zoomed, int percent,
    qsizetype count, const std::function<void(const QWidget *, QWidget *)> &own)
{
    const qreal f = percent / 100.0;
    const QList<QWidget *> controls
        = design.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), count);
    for (const QWidget *d : controls) {
        QWidget *w = zoomed.findChild<QWidget *>(d->objectName());
        QVERIFY2(w, qPrintable(d->objectName()));
        const QString what = QStringLiteral("%1: %2 at 100 %, %3 at %4 %")
                                 .arg(d->objectName())
                                 .arg(QVariant(d->geometry()).toString())
                                 .arg(QVariant(w->geometry()).toString())
                                 .arg(percent);
        const QRect r = w->geometry(), r0 = d->geometry();
        QVERIFY2(qAbs(r.left() - r0.left() * f) <= 1 && qAbs(r.top() - r0.top() * f) <= 1
                && qAbs(r.right() + 1 - (r0.right() + 1) * f) <= 1
                && qAbs(r.bottom() + 1 - (r0.bottom() + 1) * f) <= 1,
            qPrintable(what));
        if (percent == 100)
            QCOMPARE(w->geometry(), d->geometry());
        QCOMPARE(w->font().pointSizeF(), d->font().pointSizeF() * f);
        QCOMPARE(w->font().bold(), d->font().bold());
        QCOMPARE(w->font().italic(), d->font().italic());
        if (auto *button = qobject_cast<QPushButton *>(w))
            QVERIFY2(captionFits(button, button->text(), true), qPrintable(what));
        else if (auto *label = qobject_cast<QLabel *>(w))
            QVERIFY2(captionFits(label, label->text(), false), qPrintable(what));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(a, qPrintable(what));
        QCOMPARE(a->rect(), QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        own(d, w);
        if (QTest::currentTestFailed())
            return;
    }
}

// `button`, pressed with its key `key` in `from`: its tool tip `tooltip` and a screen reader
// both tell the key, and the key clicks the button once. With `opensFileDialog` the click opens
// the File Open window, which is then cancelled.
inline void verifyKeyClicks(QPushButton *button, const QKeySequence &key, const QString &tooltip,
    QWidget *from, bool opensFileDialog)
{
    QCOMPARE(button->toolTip(), tooltip);
    QCOMPARE(accessibleKeys(button), (QStringList { key.toString(), tooltip }));
    // A dialog must be looked for only when one will come: the watch outlives the test.
    bool dialog = false;
    if (opensFileDialog)
        whenModalOpens<QFileDialog>([&dialog](QFileDialog *open) {
            dialog = true;
            open->reject();
        });
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::keyClick(from, Qt::Key(key[0].key()), key[0].keyboardModifiers());
    QTRY_COMPARE(clicks.count(), 1);
    QCOMPARE(dialog, opensFileDialog);
}

// The keys that press the button with the focus, as `key` (a Qt::Key) and `modifiers`.
inline void addPressKeyRows()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Enter on the keypad")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
}

// `key` with `modifiers` presses `button`, which has the focus, as a push button's own Space
// does: down while the key is held, clicked once when it is let go.
inline void verifyKeyPresses(QPushButton *button, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QCOMPARE(QApplication::focusWidget(), button);
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::keyPress(button, key, modifiers);
    QVERIFY(button->isDown());
    QCOMPARE(clicks.count(), 0);
    QTest::keyRelease(button, key, modifiers);
    QCOMPARE(clicks.count(), 1);
}

// F1 pressed on `from` shows `lines` in a message over its window, the desktop's letters at
// `zoom`, reading at 7:1 or more in the light-on-dark colours when `dark`, and the same words
// for screen readers; as the message closes, the focus goes back to `from`.
// The lines `label` cuts at its edges: those too wide for it where it does not wrap, or its
// whole text where the wrapped lines need more height than it has.
inline QStringList linesCut(const QLabel *label)
{
    const QRect room = label->contentsRect();
    if (label->wordWrap())
        return label->heightForWidth(room.width()) > room.height() ? QStringList { label->text() }
                                                                   : QStringList {};
    QStringList cut;
    const QFontMetrics metrics(label->font());
    for (const QString &line : label->text().split(u'\n'))
        if (metrics.horizontalAdvance(line) > room.width())
            cut.append(line);
    return cut;
}

inline void verifyKeysList(QWidget *from, const QStringList &lines, qreal zoom, bool dark)
{
    from->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), from);
    struct Seen
    {
        QString text, accessibleText;
        qreal points = 0, desktopPoints = 0;
        QWidget *over = nullptr;
        bool readable = false;
        QStringList cut;
    } seen;
    whenModalOpens<QMessageBox>([&seen, dark](QMessageBox *message) {
        auto *label = message->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        seen.text = message->text();
        seen.over = message->parentWidget();
        seen.points = label ? label->font().pointSizeF() : 0;
        seen.desktopPoints = QApplication::font(message).pointSizeF();
        if (label)
            seen.cut = linesCut(label);
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label))
            seen.accessibleText = a->text(QAccessible::Name);
        if (dark && label) {
            lookchecks::verifyTextReads(label, 0, QStringLiteral("list of keys"));
            seen.readable = !QTest::currentTestFailed();
        }
        message->accept();
    });
    QTest::keyClick(from, Qt::Key_F1);
    QTRY_VERIFY(!seen.text.isEmpty());
    QCOMPARE(seen.text, lines.join(u'\n'));
    QCOMPARE(seen.over, from->window());
    QCOMPARE(seen.accessibleText, seen.text);
    QCOMPARE(seen.points, seen.desktopPoints * zoom);
    QCOMPARE(seen.readable, dark);
    QVERIFY2(seen.cut.isEmpty(), qPrintable(seen.cut.join(u'\n')));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(QApplication::focusWidget(), from);
}

} // namespace widgetchecks
