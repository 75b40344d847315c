#include "controls/chordmenubar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QWindow>

#include <utility>

namespace {

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

bool isKey(QEvent::Type type)
{
    return type == QEvent::ShortcutOverride || type == QEvent::KeyPress
        || type == QEvent::KeyRelease;
}

// More presses of Alt than this, none of them let go, are presses whose releases were lost.
constexpr qsizetype kMostAltsAwaited = 8;

} // namespace

ChordMenuBar::ChordMenuBar(QWidget *parent) : QMenuBar(parent) { }

void ChordMenuBar::openFromKeyboard()
{
    const QList<QAction *> menus = actions();
    if (!menus.isEmpty())
        setActiveAction(menus.first());
}

void ChordMenuBar::showEvent(QShowEvent *event)
{
    QMenuBar::showEvent(event);
    watchWindow();
}

bool ChordMenuBar::event(QEvent *event)
{
    // Keys pressed in another window end there (Alt+Tab takes Alt's release away).
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        forget();
    else if (event->type() == QEvent::ParentChange)
        watchWindow();
    return QMenuBar::event(event);
}

// Keys are looked at where the window system hands them to the window, each once, in the order
// the window gets them: after any screen reader's hold, and before any widget may take them.
void ChordMenuBar::watchWindow()
{
    QWindow *handle = window()->windowHandle();
    if (handle == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = handle;
    if (handle)
        handle->installEventFilter(this);
    forget();
}

void ChordMenuBar::forget()
{
    m_alts.clear();
    m_chordBeforeAlt = false;
}

bool ChordMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_watched.data()) {
        if (isKey(type)) {
            seeKey(type, *static_cast<const QKeyEvent *>(event));
        } else if (type == QEvent::MouseButtonPress) {
            if (!m_alts.isEmpty())
                m_alts.last().chord = true;
        }
        return false;
    }
    if (type == QEvent::WinIdChange && watched == window())
        watchWindow();
    // Qt's own Alt handling starts on a key it is given: it is given none.
    if (isKey(type))
        return false;
    return QMenuBar::eventFilter(watched, event);
}

// The shortcut override of a press comes as the key is pressed; the press and the release may
// come much later, after the keys pressed since. Each override of Alt begins an AltPress; the
// other keys' overrides belong to the last one begun. Presses and releases come in their own
// order, Alt's own alternating: they belong to the oldest AltPress.
void ChordMenuBar::seeKey(QEvent::Type type, const QKeyEvent &key)
{
    const bool alt = key.key() == Qt::Key_Alt;
    if (alt ? key.isAutoRepeat() : isModifier(key.key()))
        return;
    const bool withAlt = key.modifiers().testFlag(Qt::AltModifier);
    switch (type) {
    case QEvent::ShortcutOverride:
        if (alt) {
            m_alts.append({ false, std::exchange(m_chordBeforeAlt, false) });
            if (m_alts.size() > kMostAltsAwaited)
                m_alts.removeFirst();
        } else if (!m_alts.isEmpty()) {
            m_alts.last().chord = true;
        } else if (withAlt) {
            m_chordBeforeAlt = true;
        }
        break;
    case QEvent::KeyPress:
        if (alt) {
            // A second press with no release between: the first one's release was lost.
            while (!m_alts.isEmpty() && m_alts.first().pressSeen)
                m_alts.removeFirst();
            if (m_alts.isEmpty())
                m_alts.append({ true, std::exchange(m_chordBeforeAlt, false) });
            else
                m_alts.first().pressSeen = true;
        } else if (!m_alts.isEmpty() && m_alts.first().pressSeen) {
            m_alts.first().chord = true;
        } else if (m_alts.isEmpty() && withAlt) {
            m_chordBeforeAlt = true;
        }
        break;
    default:
        if (alt)
            seeAltRelease();
        else if (!m_alts.isEmpty() && m_alts.first().pressSeen)
            m_alts.first().chord = true;
        break;
    }
}

void ChordMenuBar::seeAltRelease()
{
    m_chordBeforeAlt = false;
    if (m_alts.isEmpty())
        return; // pressed before this window was active
    // A release with no press seen before it is of the oldest AltPress, whose press was lost.
    const AltPress done = m_alts.takeFirst();
    // Alt pressed again since, it is too late to take this one for Alt alone.
    if (done.pressSeen && !done.chord && m_alts.isEmpty() && isVisible()
        && window()->isActiveWindow() && !QApplication::activePopupWidget()
        && style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, this))
        openFromKeyboard();
}
