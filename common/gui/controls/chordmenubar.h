#pragma once

#include <QEvent>
#include <QList>
#include <QMenuBar>
#include <QPointer>

class QKeyEvent;
class QWindow;

// A menu bar that takes the keyboard on an Alt pressed and let go alone, and never on an Alt that
// went with another key, whatever order the keys reach the window in. With a screen reader
// listening, Qt's accessibility bridge holds each key press and release until the screen reader
// has seen it (or failed to answer) and then hands them on, while the shortcut override of each
// press comes at once: the keys of a quick chord then come long after the chord's shortcut took
// it, and Qt's own menu bar takes its Alt for one pressed alone.
class ChordMenuBar final : public QMenuBar
{
    Q_OBJECT

public:
    explicit ChordMenuBar(QWidget *parent = nullptr);

    // Opens the first menu, with the keyboard in it.
    void openFromKeyboard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // One press of Alt the window was told of, its release yet to come.
    struct AltPress
    {
        bool pressSeen = false; // its own key press came, not only its shortcut override
        bool chord = false; // another key or a click went with it
    };

    void watchWindow();
    void seeKey(QEvent::Type type, const QKeyEvent &key);
    void seeAltRelease();
    void forget();

    QPointer<QWindow> m_watched;
    QList<AltPress> m_alts; // oldest first
    bool m_chordBeforeAlt = false; // a key carrying Alt came before any press of Alt
};
