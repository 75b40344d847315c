#pragma once

#include "colours.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

// Checks and helpers shared by the window tests.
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

// Runs `act` on the next modal window of type T once it is up, from inside its modal loop.
template<typename T> void whenModalOpens(std::function<void(T *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, tries] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal && ++*tries < 500)
            return;
        poll->stop();
        poll->deleteLater();
        if (modal)
            act(modal);
    });
    poll->start();
}

// While it lives, closes every modal window left up for longer than `ms`: a check that fails
// while a dialog is open must not hang the test.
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
