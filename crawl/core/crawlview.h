#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// The crawl's window: it shows what it is given and runs the timer; the controller decides.
class CrawlView
{
public:
    virtual ~CrawlView() = default;

    // Shown from its beginning, possibly cut to what the box shows; not kept past the call.
    virtual void showText(QStringView text) = 0;
    virtual void showElapsed(const QString &text) = 0;
    virtual void showWordCount(const QString &text) = 0;

    // Starting lets a whole period pass before the first tick; none comes after stopping.
    virtual void setTimerEnabled(bool on) = 0;
    virtual int timerInterval() const = 0;
    virtual void setTimerInterval(int ms) = 0;

    virtual void showLoadFailure(const QString &message) = 0;
    // The window shows itself busy meanwhile, and the key that ends a load works.
    virtual void showLoading(bool on) = 0;

    // Shown large for a few seconds, taking no focus, and given to screen readers.
    virtual void tellPosition(const QString &sentence) = 0;
    // For screen readers alone: nothing a sighted reader sees changes, nor the focus.
    virtual void announce(const QString &words) = 0;
    // While tellPosition's sentence still shows, it becomes `sentence` (asked only then), told to
    // no one again.
    virtual void followPosition(const std::function<QString()> &sentence) { Q_UNUSED(sentence); }
};
