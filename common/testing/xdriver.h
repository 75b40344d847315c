#pragma once

#include "controls/noticeline.h"
#include "testing/widgetchecks.h"
#include "testing/x11app.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <source_location>

// A user's keyboard and mouse, as the X server has them: through xdotool (XTEST), so that what
// happens goes the whole way from the X server to the window with the focus or under the pointer.
// For the tests that run in with-x11-session.
namespace xdriver {

// Runs xdotool with `args`; true when it did all of it.
inline bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10'000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Presses and lets go of `keys` (xdotool's names, e.g. "F5", "ctrl+o", "alt+Right"), in turn.
inline bool key(const QStringList &keys)
{
    return xdotool(
        QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20") }
        + keys);
}

inline bool type(const QString &text)
{
    return xdotool(
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text });
}

// Once the next File Open window is up and has the keyboard, types `path` into its name box over
// what is there and presses Return, as a user does with the keyboard alone. `typed` tells
// afterwards whether every key got there.
inline void whenFileDialogOpensType(
    const QString &path, bool &typed, std::source_location where = std::source_location::current())
{
    widgetchecks::whenModalOpens<QFileDialog>(
        [&typed, path](QFileDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            typed = key({ QStringLiteral("ctrl+a") }) && type(path)
                && key({ QStringLiteral("Return") });
        },
        where);
}

// Another program that drags `urls` as a file manager drags files (dragsource, from
// DRAG_SOURCE): a small window of its own at `at` on the screen.
class DragSource
{
public:
    DragSource(const QList<QUrl> &urls, QPoint at) : m_at(at)
    {
        QStringList args { QString::number(at.x()), QString::number(at.y()) };
        for (const QUrl &url : urls)
            args.append(url.toString(QUrl::FullyEncoded));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(qEnvironmentVariable("DRAG_SOURCE"), args);
    }
    ~DragSource()
    {
        xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Up and ready to be dragged from.
    bool ready() { return waitForLine("ready"); }

    // Drags from the source's window to `to` on the screen and lets go there, once `arrived`
    // says that the window under the pointer has been told of the drag: a drop made before the
    // target has answered the drag would be taken back. Returns what the source says of the
    // outcome, e.g. "dropped copy".
    QString dropAt(QPoint to, const std::function<bool()> &arrived)
    {
        const QPoint from = m_at + QPoint(30, 30);
        if (!xdotool({ QStringLiteral("mousemove"), QString::number(from.x()),
                QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1") })
            || !waitForLine("dragging"))
            return QStringLiteral("the drag did not begin");
        // A few steps on the way, as a hand moves; the source follows the pointer through them.
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            if (!xdotool({ QStringLiteral("mousemove"), QString::number(at.x()),
                    QString::number(at.y()) }))
                return QStringLiteral("cannot move the pointer");
        }
        // Small moves on the target until it has seen the drag.
        QDeadlineTimer deadline(15'000);
        for (int wiggle = 0; !arrived(); ++wiggle) {
            if (deadline.hasExpired())
                return QStringLiteral("the drag never reached the target");
            QTest::qWait(50);
            const QPoint at = to + QPoint(wiggle % 2, 0);
            xdotool(
                { QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) });
        }
        // Let the target's answer on its way before the button goes up.
        QCoreApplication::processEvents();
        if (!xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }))
            return QStringLiteral("cannot let go of the button");
        QString outcome;
        return waitForLine("dropped", &outcome) ? outcome : QStringLiteral("no outcome");
    }

private:
    // Waits, running the event loop, for a line of the source's that begins with `start`.
    bool waitForLine(const char *start, QString *line = nullptr)
    {
        QDeadlineTimer deadline(15'000);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QString read = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                if (read.startsWith(QLatin1String(start))) {
                    if (line)
                        *line = read;
                    return true;
                }
            }
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(20);
        }
        return false;
    }

    QPoint m_at;
    QProcess m_process;
};

// Four Ctrl+Plus bring `window` to 200 %, where its notice line, `size` on the screen, shows the
// window's colour alone until Ctrl+I tells `told` on it, large, with the letters' ink over more
// than `ink` pixels of a screenshot, which is saved as `shot` for a person to look at.
inline void verifyWhereAmIAt200(
    ReaderWindow &window, QSize size, const QString &told, int ink, const QString &shot)
{
    auto *notice = window.findChild<NoticeLine *>(QStringLiteral("lblNotice"));
    QVERIFY(notice);
    QVERIFY(key({ QStringLiteral("ctrl+plus"), QStringLiteral("ctrl+plus"),
        QStringLiteral("ctrl+plus"), QStringLiteral("ctrl+plus") }));
    QTRY_COMPARE(window.zoom().percent(), 200);
    const auto onScreen = [notice] {
        return QRect(notice->mapToGlobal(QPoint(0, 0)), notice->size());
    };
    QTRY_COMPARE(onScreen().size(), size);
    // Once the window has drawn itself at the zoom, the line is the window's colour alone.
    QTRY_COMPARE(X11App::inkIn(X11App::screenshot(), onScreen()), 0);
    QVERIFY(key({ QStringLiteral("ctrl+i") }));
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(notice->text(), told);
    QCOMPARE(notice->font().pointSizeF(), 48.0);
    QImage screen;
    // Painted once the window has drawn it: dark letters over a good part of the line.
    QTRY_VERIFY(X11App::inkIn(screen = X11App::screenshot(), onScreen()) > ink);
    screen.save(QDir::current().filePath(shot));
}

// Counts the drags that reach `widget`, whoever takes them.
class DragWatch final : public QObject
{
    Q_OBJECT

public:
    explicit DragWatch(QWidget *widget) { widget->installEventFilter(this); }
    int moves() const { return m_moves; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter)
            ++m_moves;
        return false;
    }

private:
    int m_moves = 0;
};

} // namespace xdriver
