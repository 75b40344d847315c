#pragma once

#include "colours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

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

// A desktop theme with light text on dark controls.
inline QPalette darkTheme()
{
    QPalette dark;
    for (const auto role : { QPalette::Window, QPalette::Base, QPalette::Button })
        dark.setColor(role, QColor(0x20, 0x20, 0x20));
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        dark.setColor(role, QColor(0xEE, 0xEE, 0xEE));
    return dark;
}

// A control's text colour role on its fill colour role.
struct TextOnFill
{
    const char *name;
    QPalette::ColorRole text;
    QPalette::ColorRole fill;
};

// Every control of `window` named in `pairs` writes in the desktop's colour for its text where
// that reads at 7:1 on the control's own fill, and in black where it does not.
inline void verifyReadable(QWidget *window, std::initializer_list<TextOnFill> pairs)
{
    for (const TextOnFill &pair : pairs) {
        const auto *control = window->findChild<QWidget *>(QLatin1String(pair.name));
        QVERIFY2(control, pair.name);
        const QPalette palette = control->palette();
        const QColor preferred = QApplication::palette().color(pair.text);
        const QColor wanted = contrastRatio(preferred, palette.color(pair.fill)) >= kMinimumContrast
            ? preferred
            : QColor(Qt::black);
        QVERIFY2(palette.color(pair.text) == wanted, pair.name);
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

} // namespace widgetchecks
