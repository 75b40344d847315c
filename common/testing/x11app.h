#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

// One of our programs running for real in the X session of with-x11-session, looked at from
// outside: through the window manager's properties and a screenshot of the whole screen.
//
// Everything this side measures is in the screen's own pixels: the test process itself runs
// unscaled (cmake/Testing.cmake clears Qt's scaling variables). The program may run scaled by
// `scale`, and then one of its device-independent pixels covers `scale` screen pixels;
// toScreen() makes that step.
//
// The program keeps its settings in `configHome`, or in a fresh folder of its own when none is
// given, and its state in the folder "state" inside that, so that what one run stores (its zoom,
// how far the reader came) reaches no other.
class X11App
{
public:
    // The program's path comes from PROGRAM_UNDER_TEST; it is given `arguments`.
    explicit X11App(const QString &title, qreal scale = 1, const QString &configHome = {},
        const QStringList &arguments = {})
        : m_title(title), m_scale(scale)
    {
        start(qEnvironmentVariable("PROGRAM_UNDER_TEST"), arguments, {}, configHome);
    }
    // The program at `program`, given `arguments`, with `environment` ("NAME=value") added.
    X11App(const QString &title, const QString &program, const QStringList &arguments,
        const QStringList &environment)
        : m_title(title), m_scale(1)
    {
        start(program, arguments, environment, {});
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
    // Waits up to `ms` for the program to end: its exit status, or -1 when it crashed or did not
    // end.
    int waitForExit(int ms)
    {
        if ((m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(ms))
            || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    QString program() const { return m_process.program(); }
    qint64 processId() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Its standard input, a pipe from this test: what a program before it in a pipeline
    // writes, and the end of its writing.
    bool writeToInput(const QByteArray &bytes)
    {
        return m_process.write(bytes) == bytes.size() && m_process.waitForBytesWritten(10000);
    }
    void closeInput() { m_process.closeWriteChannel(); }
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

    // Waits until the window is maximized and as wide as the screen; returns its client area
    // then, or an empty rectangle when that did not come within `ms`.
    QRect waitUntilFullWidth(int ms = 15000) const
    {
        QDeadlineTimer deadline(ms);
        if (!waitUntilMaximized(ms))
            return {};
        const int width = QGuiApplication::primaryScreen()->geometry().width();
        for (;;) {
            const QRect client = clientArea();
            if (client.width() == width)
                return client;
            if (deadline.hasExpired())
                return {};
            QTest::qWait(50);
        }
    }

    // Presses `keys` (xdotool's names, e.g. "ctrl+plus") one after another in the window, as
    // the keyboard would: the window is made the active one first.
    bool pressKeys(const QStringList &keys) const
    {
        if (!xdotool({ QStringLiteral("search"), QStringLiteral("--name"), m_title,
                QStringLiteral("windowactivate"), QStringLiteral("--sync") }))
            return false;
        return xdotool(
            QStringList { QStringLiteral("key"), QStringLiteral("--clearmodifiers") } + keys);
    }

    // Double-clicks the middle of the window's title bar, which maximizes a restored window and
    // restores a maximized one.
    bool doubleClickTitleBar() const
    {
        // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
        const QStringList extents
            = property("_NET_FRAME_EXTENTS").section(QLatin1Char('='), 1).split(QLatin1Char(','));
        if (extents.size() != 4)
            return false;
        const QRect client = clientArea();
        const QPoint title(client.center().x(), client.top() - extents[2].toInt() / 2);
        return xdotool({ QStringLiteral("mousemove"), QString::number(title.x()),
                   QString::number(title.y()) })
            && xdotool({ QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1") });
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

    // The dark pixels in `area` of `shot`: text shown there.
    static int inkIn(const QImage &shot, QRect area)
    {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        return ink;
    }

    // Whether a window titled `title` is up on the X server.
    static bool windowIsUp(const QString &title)
    {
        QProcess p;
        p.start(QStringLiteral("xwininfo"), { QStringLiteral("-name"), title });
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
    }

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

    // Runs xdotool with `arguments`; whether it succeeded.
    static bool xdotool(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), arguments);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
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
    void start(const QString &program, const QStringList &arguments, const QStringList &environment,
        const QString &configHome)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(m_scale));
        const QString config = configHome.isEmpty() ? m_ownConfig.path() : configHome;
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_STATE_HOME"), config + QStringLiteral("/state"));
        for (const QString &variable : environment) {
            const qsizetype equals = variable.indexOf(QLatin1Char('='));
            env.insert(variable.first(equals), variable.sliced(equals + 1));
        }
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }

    QString m_title;
    qreal m_scale;
    QTemporaryDir m_ownConfig;
    QProcess m_process;
};

// A desktop finds the menu entry, and with it the icon and name, of an X11 window by the window's
// class, which Qt takes from the program's name: the desktop entry at `desktopEntry` must name
// `wmClass` as its StartupWMClass, and the program's window titled `title` must have that class.
inline void verifyWindowMatchesMenuEntry(
    const QString &title, const QString &desktopEntry, const QString &wmClass)
{
    QFile entry(desktopEntry);
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(desktopEntry));
    const QRegularExpression key(
        QStringLiteral("^StartupWMClass=(.*)$"), QRegularExpression::MultilineOption);
    QCOMPARE(key.match(QString::fromUtf8(entry.readAll())).captured(1).trimmed(), wmClass);

    X11App app(title);
    QVERIFY2(app.started(), qPrintable(app.program()));
    QVERIFY2(app.waitUntilMaximized(), qPrintable(app.windowState()));
    // WM_CLASS(STRING) = "instance", "class"
    const QString property = app.property("WM_CLASS");
    QVERIFY2(
        property.trimmed().endsWith(QStringLiteral(", \"%1\"").arg(wmClass)), qPrintable(property));
}
