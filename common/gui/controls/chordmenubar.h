#pragma once

#include <QEvent>
#include <QList>
#include <QMenuBar>
#include <QPointer>

class QKeyEvent;
class QWindow;

// Takes the keyboard on an Alt alone, never on one of a chord. With a screen reader listening,
// Qt's accessibility bridge holds key presses and releases but not shortcut overrides, so a quick
// chord's keys come after its shortcut took it, and Qt's own menu bar takes its Alt for one alone.
class ChordMenuBar final : public QMenuBar
{
    Q_OBJECT

public:
    explicit ChordMenuBar(QWidget *parent = nullptr);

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
