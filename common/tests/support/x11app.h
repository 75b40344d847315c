#pragma once

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSize>
#include <QTest>

// One of our programs running for real in the X session of with-x11-session, looked at from
// outside: through the window manager's properties and a screenshot of the whole screen.
//
// Everything this side measures is in the screen's own pixels: the test process itself runs
// unscaled (cmake/Testing.cmake clears Qt's scaling variables). The program may run scaled by
// `scale`, and then one of its device-independent pixels covers `scale` screen pixels;
// toScreen() makes that step.
class X11App
{
public:
    // The program's path comes from PROGRAM_UNDER_TEST.
    explicit X11App(const QString &title, qreal scale = 1) : m_title(title), m_scale(scale)
    {
        const QString program = qEnvironmentVariable("PROGRAM_UNDER_TEST");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {});
    }
    // A window of a program started some other way, looked at but not started.
    struct AlreadyRunning
    {
    };
    X11App(const QString &title, AlreadyRunning) : m_title(title), m_scale(1) { }
    ~X11App()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool started() { return m_process.waitForStarted(10000); }
    QString program() const { return m_process.program(); }
    qreal scale() const { return m_scale; }

    // The window manager's state of the window, e.g. "_NET_WM_STATE_MAXIMIZED_VERT, ...".
    QString windowState() const { return property("_NET_WM_STATE"); }

    // One property of the window, as xprop shows it.
    QString property(const char *name) const
    {
        return run(
            { QStringLiteral("xprop"), QStringLiteral("-name"), m_title, QLatin1String(name) });
    }

    // The sizes of the pictures the window offers the window manager as its icon.
    QList<QSize> iconSizes() const
    {
        QList<QSize> sizes;
        const QRegularExpression re(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)"));
        for (auto it = re.globalMatch(property("_NET_WM_ICON")); it.hasNext();) {
            const auto match = it.next();
            sizes.append(QSize(match.captured(1).toInt(), match.captured(2).toInt()));
        }
        return sizes;
    }

    bool waitUntilMaximized(int ms = 15000) const
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            const QString state = windowState();
            if (state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"))
                && state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ")))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // The window's client area on the screen, in pixels.
    QRect clientArea() const
    {
        const QString info = run({ QStringLiteral("xwininfo"), QStringLiteral("-name"), m_title });
        const auto number = [&info](const char *label) {
            const QRegularExpression re(QLatin1String(label) + QLatin1String(":\\s+(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
            number("Width"), number("Height"));
    }

    // The height of the window's menu bar in `shot`, in screen pixels: the band at the top of
    // the client area `client` that is not the window's `background`, read down its right-hand
    // edge (clear of the menu's own entries). 0 when the band is not there within `limit`.
    static int menuBarHeight(const QImage &shot, QRect client, const QColor &background, int limit)
    {
        const QPoint edge = client.topRight() - QPoint(4, 0);
        int height = 0;
        while (height < limit && shot.pixelColor(edge + QPoint(0, height)) != background)
            ++height;
        return height < limit ? height : 0;
    }

    // A rectangle the program placed in device-independent pixels from `origin`, a point on the
    // screen (e.g. its client area's corner), as the screen pixels it covers.
    QRect toScreen(QRect logical, QPoint origin) const
    {
        return toScreen(logical, origin, m_scale);
    }

    // The same for a program scaled by `scale`.
    static QRect toScreen(QRect logical, QPoint origin, qreal scale)
    {
        const auto at = [scale](int v) {
            return qRound(v * scale);
        };
        return QRect(QPoint(origin.x() + at(logical.left()), origin.y() + at(logical.top())),
            QSize(at(logical.width()), at(logical.height())));
    }

    static QImage screenshot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

    // What colour should be seen inside a control.
    struct ColourAt
    {
        const char *what;
        QRect control; // in device-independent pixels from the origin given to verifyColours
        QColor colour;
    };

    // Checks each control's colour 5 screen pixels in from its bottom right corner, well away
    // from its caption, with the controls placed from `origin` on the screen.
    void verifyColours(
        const QImage &shot, QPoint origin, std::initializer_list<ColourAt> places) const
    {
        for (const ColourAt &place : places) {
            const QPoint at = toScreen(place.control, origin).bottomRight() - QPoint(5, 5);
            QVERIFY2(shot.pixelColor(at) == place.colour,
                qPrintable(QStringLiteral("%1 at %2,%3 is %4, not %5")
                               .arg(QLatin1String(place.what))
                               .arg(at.x())
                               .arg(at.y())
                               .arg(shot.pixelColor(at).name(), place.colour.name())));
        }
    }

    // Runs a command and returns what it printed.
    static QString run(const QStringList &command)
    {
        QProcess p;
        p.start(command.first(), command.mid(1));
        p.waitForFinished(5000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

private:
    QString m_title;
    qreal m_scale;
    QProcess m_process;
};
