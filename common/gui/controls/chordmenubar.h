#pragma once

#include <QMenuBar>

// A menu bar that takes the keyboard on an Alt pressed and let go alone, and never on an Alt that
// was part of a chord such as Alt+Right. With a screen reader listening, the events of a quick
// chord reach the widgets out of order (Alt's press and release after the key they went with,
// which a shortcut took), and Qt's own menu bar then takes the chord's Alt for one pressed alone.
class ChordMenuBar final : public QMenuBar
{
    Q_OBJECT

public:
    explicit ChordMenuBar(QWidget *parent = nullptr);

    // Opens the first menu, with the keyboard in it.
    void openFromKeyboard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_altDown = false; // an Alt press was seen, and not yet its release
    bool m_chord = false; // another key or a click came while it was down
};
