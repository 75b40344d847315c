#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// What the crawl controller needs of its window. The controller decides everything; the view
// only shows what it is given and runs the timer.
class CrawlView
{
public:
    virtual ~CrawlView() = default;

    // The crawl box's contents. The box shows the text from its beginning; a long text may be
    // cut to what the box can show. The view must not keep `text` past the call.
    virtual void showText(QStringView text) = 0;
    // The elapsed-time value label.
    virtual void showElapsed(const QString &text) = 0;
    // The word-count value label.
    virtual void showWordCount(const QString &text) = 0;

    // Starts or stops the periodic tick; starting a stopped timer lets one full period pass
    // before the first tick, and no tick arrives after stopping.
    virtual void setTimerEnabled(bool on) = 0;
    // The tick period in milliseconds.
    virtual int timerInterval() const = 0;
    virtual void setTimerInterval(int ms) = 0;

    // Tells the user why a load failed; `message` names the file and the reason.
    virtual void showLoadFailure(const QString &message) = 0;
    // Whether a file is being loaded: the pointer shows the window busy meanwhile, and the key
    // that ends a load works.
    virtual void showLoading(bool on) = 0;

    // Tells the reader where the reading stands, in one short sentence such as
    // "Character 2,100 of 421,000, 0.2 seconds a character, about 23 hours left": shown large in
    // the window for a few seconds, taking no focus, and given to screen readers.
    virtual void tellPosition(const QString &sentence) = 0;

    // Tells a listening screen reader `words`, a few words on what just changed ("Paused"),
    // without moving the focus or changing anything a sighted reader sees.
    virtual void announce(const QString &words) = 0;
    // While the sentence of tellPosition still shows, it becomes what `sentence` gives (asked
    // only then), told to no one again and shown no longer.
    virtual void followPosition(const std::function<QString()> &sentence) { Q_UNUSED(sentence); }
};
