#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class GraphemeText;

// The pager's window: it shows what it is given and runs the timer; the controller decides.
class PagerView
{
public:
    virtual ~PagerView() = default;

    // Shown from its top; not kept past the call.
    virtual void showText(QStringView text) = 0;

    // Starting lets a whole period pass before the next tick, also when the timer was running;
    // none comes after stopping.
    virtual void setTimerEnabled(bool on) = 0;
    // A running timer starts its period again.
    virtual void setTimerInterval(int ms) = 0;

    virtual void setBusyPointer(bool on) = 0;

    virtual void showLoadFailure(const QString &message) = 0;
    // The window shows itself busy meanwhile (setBusyPointer's hourglass first), and the key that
    // ends a load works.
    virtual void showLoading(bool on) = 0;

    // Shown large for a few seconds, taking no focus, and given to screen readers.
    virtual void tellPosition(const QString &sentence) = 0;
    // For screen readers alone: nothing a sighted reader sees changes, nor the focus.
    virtual void announce(const QString &words) = 0;
    // Why the voice cannot read aloud, and what to install.
    virtual void showSpeechFailure(const QString &message) = 0;

    // How many of at most `most` characters from `first` the page box shows with no line outside
    // it. Only where the window lays its controls out itself; elsewhere nothing, and a page
    // taller than the box scrolls in it.
    virtual std::optional<qsizetype> charactersThatFit(
        const GraphemeText &text, qsizetype first, qsizetype most) const
    {
        Q_UNUSED(text);
        Q_UNUSED(first);
        Q_UNUSED(most);
        return std::nullopt;
    }
    // While tellPosition's sentence still shows, it becomes `sentence` (asked only then), told to
    // no one again.
    virtual void followPosition(const std::function<QString()> &sentence) { Q_UNUSED(sentence); }
    // The word the voice is saying, in place of any marked, painted over the page box without
    // changing its text, cursor or scroll; gone when another page is shown.
    virtual void markSpokenWord(qsizetype first, qsizetype count) = 0;
    virtual void clearSpokenWord() = 0;
};
