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
    // `closeAfterMs` below 0: the window is left open.
    FirstFrameReporter(QWidget *window, bool quit, int closeAfterMs)
        : QObject(window), m_window(window), m_quit(quit), m_closeAfterMs(closeAfterMs)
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
            std::printf("first-frame %lld\n", monotonicNs());
            std::fflush(stdout);
            if (m_quit)
                QCoreApplication::quit();
            if (m_closeAfterMs >= 0) {
                QTimer::singleShot(m_closeAfterMs, m_window, [window = m_window] {
                    std::printf("closing %lld\n", monotonicNs());
                    std::fflush(stdout);
                    window->close();
                });
            }
        });
        return false;
    }

private:
    static long long monotonicNs()
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    }

    // The window manager may show the window once at its normal size before maximizing it.
    bool isMaximizedSize() const
    {
        const QScreen *screen = m_window->screen();
        return !screen || m_window->frameGeometry().width() >= screen->availableGeometry().width();
    }

    QWidget *m_window;
    bool m_quit;
    int m_closeAfterMs;
};

} // namespace

void reportFirstFrameIfAsked(QWidget *window)
{
    if (!qEnvironmentVariableIsSet("READING_AIDS_FIRST_FRAME"))
        return;
    const QString asked = qEnvironmentVariable("READING_AIDS_FIRST_FRAME");
    const QLatin1String close("close:");
    bool closes = false;
    const int closeAfterMs
        = asked.startsWith(close) ? asked.sliced(close.size()).toInt(&closes) : -1;
    new FirstFrameReporter(window, asked == QLatin1String("quit"), closes ? closeAfterMs : -1);
}

#include "firstframe.moc"
