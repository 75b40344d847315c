#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The voice a controller reads aloud with: the desktop's speech service in the window, a fake in
// the tests. Everything is called on the window's thread, and the listener is told there too.
class Speaker
{
public:
    struct Listener
    {
        // Everything given to say() has been spoken to its end. Never told after stop().
        std::function<void()> spoken;
        // The voice cannot speak; `why` says so to the reader, and what to install.
        std::function<void(const QString &why)> failed;
        // The voice has come to word `word` (0-based; the runs of anything but white space) of
        // piece `piece` of what it was last given. Told only by a voice that knows, never after
        // stop().
        std::function<void(int piece, int word)> reached = {};
    };

    virtual ~Speaker() = default;

    virtual void setListener(Listener listener) = 0;
    // Gets the voice ready to speak, if it is not yet, and tells `failed` when it cannot (at
    // once, or later).
    virtual void prepare() = 0;
    // Speaks `pieces` (sentences, as a reader would say them) one after another, in place of
    // anything still being said. Returns at once.
    virtual void say(const QStringList &pieces) = 0;
    // Stops at once: nothing said so far is spoken any further.
    virtual void stop() = 0;
    // How fast the voice speaks, from -1 (slowest) through 0 (its own pace) to 1 (fastest),
    // from the next piece on.
    virtual void setRate(double rate) = 0;
};
