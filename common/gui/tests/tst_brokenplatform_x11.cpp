#include "testing/tempfiles.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>

// Each program started where there is a display but Qt's X11 platform cannot start, as when a
// library it needs does not load: Qt's own account of it, then one line of the program's, status
// 1 and no core dump, and never a claim that there is no display.
class tst_BrokenPlatformX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toldInQtsWordsThenOurs_data();
    void toldInQtsWordsThenOurs();
};

void tst_BrokenPlatformX11::toldInQtsWordsThenOurs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("rules"); // QT_LOGGING_RULES, unset when empty

    for (const QString &program :
        { QStringLiteral(READING_AIDS_MARQUO), QStringLiteral(READING_AIDS_PAGRANDO) }) {
        const QString name = QFileInfo(program).fileName();
        QTest::addRow("%s", qPrintable(name)) << program << QString();
        // The rules hide Qt's warning that it could not load the platform, but not the
        // difference between that and a display that is not there.
        QTest::addRow("%s, with the platform's warnings turned off", qPrintable(name))
            << program << QStringLiteral("qt.qpa.*=false");
    }
}

void tst_BrokenPlatformX11::toldInQtsWordsThenOurs()
{
    QFETCH(QString, program);
    QFETCH(QString, rules);
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs in an X session (with-x11-session)");

    // The X11 platform plugin needs libxcb-icccm.so.4; the one found first does not load.
    TempFiles folder;
    QVERIFY(QDir().mkpath(folder.path(QStringLiteral("libs"))));
    QVERIFY(QDir().mkpath(folder.path(QStringLiteral("work"))));
    folder.write(QStringLiteral("libs/libxcb-icccm.so.4"), QByteArray());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path(QStringLiteral("libs")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    process.setProcessEnvironment(environment);
    // A crash would leave its core here, in a folder of its own.
    process.setWorkingDirectory(folder.path(QStringLiteral("work")));
    process.setChildProcessModifier([] {
        const rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
        ::setrlimit(RLIMIT_CORE, &unlimited);
    });
    process.start(program, {});
    QVERIFY(process.waitForFinished(60'000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());

    const QString told = QString::fromLocal8Bit(process.readAllStandardError());
    const QString name = QFileInfo(program).fileName();
    const QString ours = QStringLiteral(
        "%1: Qt could not start its display platform, so there is no window to show; Qt's "
        "messages above say why, and QT_DEBUG_PLUGINS=1 %1 tells more\n")
                             .arg(name);
    QVERIFY2(told.endsWith(ours), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("This application failed to start because no Qt "
                                         "platform plugin could be initialized.")),
        qPrintable(told));
    QCOMPARE(told.contains(
                 QLatin1String("qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\"")),
        rules.isEmpty());
    QVERIFY2(!told.contains(QLatin1String("no display")), qPrintable(told));
    QCOMPARE(QDir(folder.path(QStringLiteral("work")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
}

QTEST_GUILESS_MAIN(tst_BrokenPlatformX11)
#include "tst_brokenplatform_x11.moc"
