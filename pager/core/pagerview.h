#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class GraphemeText;

// What the pager controller needs of its window. The controller decides everything; the view
// only shows what it is given and runs the timer.
class PagerView
{
public:
    virtual ~PagerView() = default;

    // The page box's contents, shown from their top. The view must not keep `text` past the call.
    virtual void showText(QStringView text) = 0;

    // Starts or stops the periodic tick. Starting lets one full period pass before the next tick,
    // also when the timer was running already; no tick arrives after stopping.
    virtual void setTimerEnabled(bool on) = 0;
    // The tick period in milliseconds; a running timer starts its period again.
    virtual void setTimerInterval(int ms) = 0;

    // The hourglass over the whole window (on) or the normal pointer (off).
    virtual void setBusyPointer(bool on) = 0;

    // Tells the user why a load failed; `message` names the file and the reason.
    virtual void showLoadFailure(const QString &message) = 0;
    // Whether a file is being loaded: the pointer shows the window busy meanwhile (the hourglass
    // of setBusyPointer comes first), and the key that ends a load works.
    virtual void showLoading(bool on) = 0;

    // Tells the reader where the reading stands, in one short sentence such as
    // "Page 12 of 340, 6 seconds a page": shown large in the window for a few seconds, taking
    // no focus, and given to screen readers.
    virtual void tellPosition(const QString &sentence) = 0;

    // Tells a listening screen reader `words`, a page or a few words on what just changed,
    // without moving the focus or changing anything a sighted reader sees.
    virtual void announce(const QString &words) = 0;
    // Tells the user why the voice cannot read aloud, and what to install.
    virtual void showSpeechFailure(const QString &message) = 0;

    // How many characters of `text` (as it counts them) from character `first` (0-based) on, at
    // most `most`, the page box shows at once with not one of their lines outside the part of
    // it that shows, measured in its letters. Only where the window lays its controls out itself
    // (past the zoom step that fits the screen): elsewhere nothing, the box takes a whole page
    // and one taller than itself scrolls in it.
    virtual std::optional<qsizetype> charactersThatFit(
        const GraphemeText &text, qsizetype first, qsizetype most) const
    {
        Q_UNUSED(text);
        Q_UNUSED(first);
        Q_UNUSED(most);
        return std::nullopt;
    }
    // While the sentence of tellPosition still shows, it becomes what `sentence` gives (asked
    // only then), told to no one again and shown no longer.
    virtual void followPosition(const std::function<QString()> &sentence) { Q_UNUSED(sentence); }
    // Marks `count` characters of the page on screen from character `first` (0-based), the word
    // the voice is saying, in place of any word marked: painted over the page box, never
    // changing its text, cursor or scroll. Gone when another page is shown.
    virtual void markSpokenWord(qsizetype first, qsizetype count) = 0;
    // No word is marked.
    virtual void clearSpokenWord() = 0;
};
