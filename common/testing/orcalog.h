#pragma once

#include "colours/schemecontroller.h"
#include "controls/announcer.h"
#include "program/readerwindow.h"
#include "zoom/zoomcontroller.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QShortcut>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

// What Orca said, read from its debug log (ORCA_LOG, which tools/with-screen-reader writes a line
// at a time): the words of each "SPEECH OUTPUT: '...'" line, in order. mark() notes where the log
// stands, so that a test looks only at what was said after its last step.
class OrcaLog
{
public:
    OrcaLog() : m_path(qEnvironmentVariable("ORCA_LOG")) { }

    bool isThere() const { return !m_path.isEmpty() && QFile::exists(m_path); }

    // Everything said so far.
    QStringList said() const
    {
        QFile log(m_path);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // Words of several lines (a message's) go on in the lines after, indented.
        static const QRegularExpression speech(
            QStringLiteral("SPEECH OUTPUT: '(.*)'\\s*(\\{.*\\})?\\s*$"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression indent(QStringLiteral("\\n\\s+"));
        QStringList words;
        QString said;
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.contains(QLatin1String("SPEECH OUTPUT: '")))
                said = text;
            else if (!said.isEmpty() && text.startsWith(u' '))
                said += u'\n' + text;
            else
                said.clear();
            const QRegularExpressionMatch m = speech.match(said);
            if (m.hasMatch()) {
                words.append(m.captured(1).replace(indent, QStringLiteral("\n")));
                said.clear();
            }
        }
        return words;
    }

    void mark() { m_mark = said().size(); }
    // What was said since the last mark.
    QStringList saidSinceMark() const { return said().mid(m_mark); }
    // Whether something said since the mark holds `words`.
    bool heard(const QString &words) const { return timesHeard(words) > 0; }
    // How many things said since the mark hold `words`.
    int timesHeard(const QString &words) const
    {
        int times = 0;
        for (const QString &said : saidSinceMark())
            times += said.contains(words, Qt::CaseInsensitive) ? 1 : 0;
        return times;
    }

private:
    QString m_path;
    qsizetype m_mark = 0;
};

// While a screen reader listens, it asks the window a great many questions over D-Bus for each
// thing it says, and each waits until the window's event loop answers. These waits keep that
// loop running all the time (QTRY_ and QProcess::waitForFinished let it rest between looks, and
// the screen reader falls seconds behind).
namespace listening {

// Runs the event loop until `done` holds, for at most `ms`; whether it holds.
inline bool serveUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    look.start();
    if (!done())
        loop.exec();
    return done();
}

// Runs xdotool with `args`, the event loop running meanwhile; true when it did all of it.
inline bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    serveUntil([&p] { return p.state() == QProcess::NotRunning; }, 10'000);
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0;
}

// Presses and lets go of `keys` (xdotool's names, e.g. "F5", "alt+Right"), in turn.
inline bool key(const QStringList &keys)
{
    return xdotool(
        QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20") }
        + keys);
}

// How long Orca may take to say something, on a loaded machine (the sanitizer build with every
// core busy has taken more than 20 s): a bound that ends a hung test, never a wait.
constexpr int kHearingMs = 60000;

// Waits until Orca has said `words` since the log's mark, which `after` made it say; fails the
// test, with all Orca said, when it does not.
inline void hear(const OrcaLog &orca, const QString &words, const QString &after)
{
    QVERIFY2(serveUntil([&] { return orca.heard(words); }, kHearingMs),
        qPrintable(QStringLiteral("Orca did not say \u201c%1\u201d after %2; it said: %3")
                       .arg(words, after, orca.saidSinceMark().join(QStringLiteral(" | ")))));
}

// Presses `keys` and waits until Orca has said `words`.
inline void pressAndHear(const OrcaLog &orca, const QStringList &keys, const QString &words)
{
    QVERIFY(key(keys));
    hear(orca, words, keys.join(u' '));
}

// Waits until Orca has said all it had to say so far of `window` (of the window opening, say,
// whose focus it tells late or not at all, as its events happen to reach it): a word of the
// test's own is told, and Orca says things in turn. Marks the log then.
inline void settle(OrcaLog &orca, QWidget *window)
{
    const QString ready = QStringLiteral("Listening");
    orca.mark();
    announceIn(window, ready);
    hear(orca, ready, QStringLiteral("the test told it"));
    orca.mark();
}

// Orca reads the box's one-sentence description as the focus comes into `box` (from `other`,
// whose name is `otherName`); F1 reads out the list of keys, `aLine` among them, and Esc closes
// it, the focus back in the box.
inline void verifyKeysListIsHeard(
    OrcaLog &orca, QWidget *box, QWidget *other, const QString &otherName, const QString &aLine)
{
    orca.mark();
    other->setFocus();
    hear(orca, otherName, QStringLiteral("the focus moved"));
    orca.mark();
    box->setFocus();
    hear(orca, QStringLiteral("Press F1 for the list of keys."), QStringLiteral("the focus moved"));
    orca.mark();
    pressAndHear(orca, { QStringLiteral("F1") }, aLine);
    QVERIFY(orca.heard(QStringLiteral("F1: the list of keys")));
    QVERIFY(QApplication::activeModalWidget());
    QVERIFY(key({ QStringLiteral("Escape") }));
    QVERIFY(serveUntil(
        [box] { return !QApplication::activeModalWidget() && QApplication::focusWidget() == box; },
        kHearingMs));
}

// Holds back every tick of `timer` that its own clock gives: a test drives the timer by emitting
// timeout() alone, so that a slow machine never adds a tick of its own.
class TicksByHand final : public QObject
{
    Q_OBJECT

public:
    explicit TicksByHand(QTimer *timer) : m_timer(timer) { timer->installEventFilter(this); }
    ~TicksByHand() override
    {
        if (m_timer)
            m_timer->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Timer; }

private:
    QPointer<QTimer> m_timer;
};

// Counts the releases of `key` that reach a window of the application: watched on the windows
// themselves, after the accessibility bridge, which looks at every event first, has let them go.
class KeyReleases final : public QObject
{
    Q_OBJECT

public:
    explicit KeyReleases(int key) : m_key(key)
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            window->installEventFilter(this);
            m_windows.append(window);
        }
    }
    ~KeyReleases() override
    {
        for (const QPointer<QWindow> &window : std::as_const(m_windows))
            if (window)
                window->removeEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease
            && static_cast<const QKeyEvent *>(event)->key() == m_key)
            ++m_count;
        return false;
    }

private:
    int m_key;
    int m_count = 0;
    QList<QPointer<QWindow>> m_windows;
};

// Waits until every key pressed so far has reached the application: Qt's accessibility bridge
// holds each key until the screen reader has seen it, in turn, so once a Shift pressed now has
// come, all those before it have (or were taken by the screen reader). None is then still held
// for a test that has ended, to come in the next one or to be lost when the program ends.
inline bool keysHaveCome()
{
    const KeyReleases shift(Qt::Key_Shift);
    return key({ QStringLiteral("shift") })
        && serveUntil([&shift] { return shift.count() > 0; }, kHearingMs);
}

inline void closePopupsAndMessages(ReaderWindow *window)
{
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i)
        QApplication::activeModalWidget()->close();
    window->menuBar()->setActiveAction(nullptr);
}

// Puts `window`, which a test before may have left in any state, back as a test begins: no key
// held down or still on its way, no menu, message or dialog open, at 100 % in the normal
// colours, active, with the focus in `focus`.
inline void resetWindow(ReaderWindow *window, QWidget *focus)
{
    xdotool({ QStringLiteral("keyup"), QStringLiteral("Alt_L"), QStringLiteral("Control_L"),
        QStringLiteral("Shift_L") });
    closePopupsAndMessages(window);
    window->activateWindow();
    QVERIFY(serveUntil([window] { return window->isActiveWindow(); }, kHearingMs));
    QVERIFY(keysHaveCome());
    closePopupsAndMessages(window);
    if (window->zoom().percent() != 100)
        window->zoom().onReset();
    if (window->colours().scheme() != ColourScheme::Normal)
        Q_EMIT window->findChild<QShortcut *>(QStringLiteral("keyColours"))->activated();
    focus->setFocus();
    QVERIFY(serveUntil([focus] { return QApplication::focusWidget() == focus; }, kHearingMs));
}

} // namespace listening
