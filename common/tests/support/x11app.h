#pragma once

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

// One of our programs running for real in the X session of with-x11-session, looked at from
// outside: through the window manager's properties and a screenshot of the whole screen.
class X11App
{
public:
    // The program's path comes from PROGRAM_UNDER_TEST.
    explicit X11App(const QString &title) : m_title(title)
    {
        const QString program = qEnvironmentVariable("PROGRAM_UNDER_TEST");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {});
    }
    ~X11App()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool started() { return m_process.waitForStarted(10000); }
    QString program() const { return m_process.program(); }

    // The window manager's state of the window, e.g. "_NET_WM_STATE_MAXIMIZED_VERT, ...".
    QString windowState() const
    {
        return run({ QStringLiteral("xprop"), QStringLiteral("-name"), m_title,
            QStringLiteral("_NET_WM_STATE") });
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

    static QImage screenshot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

    // What colour should be seen inside a control.
    struct ColourAt
    {
        const char *what;
        QRect control; // in the window's client area
        QColor colour;
    };

    // Checks each control's colour 5 pixels in from its bottom right corner, well away from its
    // caption, with the client area's top left at `origin` on the screen.
    static void verifyColours(const QImage &shot, QPoint origin,
                              std::initializer_list<ColourAt> places)
    {
        for (const ColourAt &place : places) {
            const QPoint at = origin + place.control.bottomRight() - QPoint(5, 5);
            QVERIFY2(shot.pixelColor(at) == place.colour,
                     qPrintable(QStringLiteral("%1 at %2,%3 is %4, not %5")
                                        .arg(QLatin1String(place.what))
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(shot.pixelColor(at).name(), place.colour.name())));
        }
    }

private:
    static QString run(const QStringList &command)
    {
        QProcess p;
        p.start(command.first(), command.mid(1));
        p.waitForFinished(5000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    QString m_title;
    QProcess m_process;
};
