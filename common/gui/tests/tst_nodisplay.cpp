#include "testing/tempfiles.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>

// Each program started with no display to show its window on: one line on stderr that says
// so and how to give one, status 1, and no core dump.
class tst_NoDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysSoAndEnds_data();
    void saysSoAndEnds();
};

void tst_NoDisplay::saysSoAndEnds_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("display"); // DISPLAY, unset when empty
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("rules"); // QT_LOGGING_RULES, unset when empty
    QTest::addColumn<QString>("told");

    const auto add = [](const char *row, const QString &program, const QString &display,
                         const QStringList &arguments, const QString &why,
                         const QString &rules = {}) {
        const QString name = QFileInfo(program).fileName();
        const QString told = why.startsWith(QLatin1String("Qt cannot"))
            ? QStringLiteral("%1: no display to show the window on (%2); run it without "
                             "-platform and QT_QPA_PLATFORM, in a desktop session")
                  .arg(name, why)
            : QStringLiteral("%1: no display to show the window on (%2); start it in a desktop "
                             "session, or name a display: DISPLAY=:0 %1, or %1 -display :0")
                  .arg(name, why);
        QTest::newRow(qPrintable(name + QLatin1String(": ") + QLatin1String(row)))
            << program << display << arguments << rules << told;
    };
    for (const QString &program :
        { QStringLiteral(READING_AIDS_MARQUO), QStringLiteral(READING_AIDS_PAGRANDO) }) {
        add("no DISPLAY", program, QString(), {}, QStringLiteral("DISPLAY is not set"));
        // Display 99 of a folder that has no X server's socket in it.
        add("a display that is not there", program, QStringLiteral(":99"), {},
            QStringLiteral("cannot connect to display \":99\""));
        add("-display that is not there", program, QString(), { "-display", ":98" },
            QStringLiteral("cannot connect to display \":98\""));
        add("-platform bogus", program, QString(), { "-platform", "bogus" },
            QStringLiteral("Qt cannot start the display platform \"bogus\""));
        // Qt's account of the display it could not reach is hidden by the rules, not the
        // difference it makes.
        add("a display that is not there, Qt's warnings of it turned off", program,
            QStringLiteral(":99"), {}, QStringLiteral("cannot connect to display \":99\""),
            QStringLiteral("qt.qpa.*=false"));
    }
}

void tst_NoDisplay::saysSoAndEnds()
{
    QFETCH(QString, program);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, rules);
    QFETCH(QString, told);

    TempFiles folder;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
        { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_LOGGING_RULES" })
        environment.remove(QLatin1String(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    if (!rules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    process.setProcessEnvironment(environment);
    // A crash would leave its core here, in a folder of its own.
    process.setWorkingDirectory(folder.path(QString()));
    process.setChildProcessModifier([] {
        const rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
        ::setrlimit(RLIMIT_CORE, &unlimited);
    });
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60'000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), told + QLatin1Char('\n'));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(folder.path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
}

QTEST_GUILESS_MAIN(tst_NoDisplay)
#include "tst_nodisplay.moc"
