#include "program/firstframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

class FirstFrameReporter final : public QObject
{
    Q_OBJECT

public:
    FirstFrameReporter(QWidget *window, bool quit) : QObject(window), m_window(window), m_quit(quit)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Paint || !isMaximizedSize())
            return false;
        m_window->removeEventFilter(this);
        // The frame reaches the screen when this paint pass has been flushed, which happens
        // before the event loop runs its next timer.
        QTimer::singleShot(0, this, [this] {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-frame %lld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            if (m_quit)
                QCoreApplication::quit();
        });
        return false;
    }

private:
    // The window manager may show the window once at its normal size before maximizing it.
    bool isMaximizedSize() const
    {
        const QScreen *screen = m_window->screen();
        return !screen || m_window->frameGeometry().width() >= screen->availableGeometry().width();
    }

    QWidget *m_window;
    bool m_quit;
};

} // namespace

void reportFirstFrameIfAsked(QWidget *window)
{
    if (!qEnvironmentVariableIsSet("READING_AIDS_FIRST_FRAME"))
        return;
    new FirstFrameReporter(
        window, qEnvironmentVariable("READING_AIDS_FIRST_FRAME") == QLatin1String("quit"));
}

#include "firstframe.moc"
