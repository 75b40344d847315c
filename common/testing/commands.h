#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Commands run to their end from a test, for the tests of what the build installs.
namespace commands {

struct Run
{
    int exitCode = -1; // -1 when the command crashed or did not finish
    QString output; // standard output and error together
};

// Runs `program` with `args` in `env`, for four minutes at the most.
inline Run run(const QString &program, const QStringList &args,
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(240'000)) {
        p.kill();
        p.waitForFinished();
        return { -1, QStringLiteral("%1 did not finish").arg(program) };
    }
    const QString output = QString::fromLocal8Bit(p.readAll());
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, output };
}

// Installs the build in `buildDir` into `root` as a packager would: `cmake --install` (`cmake`
// being CMake itself) under the prefix /usr, with DESTDIR set to `root`.
inline Run installBuild(const QString &cmake, const QString &buildDir, const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), root);
    return run(cmake,
        { QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"),
            QStringLiteral("/usr") },
        env);
}

} // namespace commands
