#include "controls/chordmenubar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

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

} // namespace

ChordMenuBar::ChordMenuBar(QWidget *parent) : QMenuBar(parent) { }

void ChordMenuBar::openFromKeyboard()
{
    const QList<QAction *> menus = actions();
    if (!menus.isEmpty())
        setActiveAction(menus.first());
}

bool ChordMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::ShortcutOverride || type == QEvent::KeyPress
        || type == QEvent::KeyRelease;
    if (!key) {
        if (m_altDown && type == QEvent::MouseButtonPress)
            m_chord = true;
        // Qt's own Alt handling never starts, since it never sees a key; the rest is its own.
        return QMenuBar::eventFilter(watched, event);
    }
    // Only keys as the widgets get them: with a screen reader listening, Qt's accessibility
    // bridge holds each key the window system gives the window until the screen reader has seen
    // it, and then hands it on to the widgets, after any key of the same chord that a shortcut
    // took meanwhile.
    if (!watched->isWidgetType())
        return false;
    const auto *press = static_cast<const QKeyEvent *>(event);
    if (type != QEvent::KeyRelease) {
        if (press->key() == Qt::Key_Alt) {
            // The first sight of the press: Qt sends its shortcut override before the press
            // itself, which may come late, after the key of the chord.
            if (!m_altDown) {
                m_altDown = true;
                m_chord = false;
                // Until the release, every key of the application is looked at, wherever the
                // focus is.
                qApp->installEventFilter(this);
            }
        } else if (m_altDown && !isModifier(press->key())) {
            m_chord = true;
        }
        return false;
    }
    if (press->key() == Qt::Key_Alt && m_altDown) {
        m_altDown = false;
        qApp->removeEventFilter(this);
        if (!m_chord && isVisible() && window()->isActiveWindow()
            && style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, this))
            openFromKeyboard();
    }
    return false;
}
