#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A child process with a limit on its memory, for tests of files too large for it: it cannot
// take the test or the machine down, and its peak memory is its own.
namespace limitedchild {

// The number at the start of `path` or, with `field`, on the line that starts with `field`;
// "kB" after it counts 1024.
inline qint64 readNumber(const QString &path, const QByteArray &field = QByteArray())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!field.isEmpty() && !line.startsWith(field))
            continue;
        const QList<QByteArray> words = line.mid(field.size()).simplified().split(' ');
        bool ok = false;
        const qint64 value = words.value(0).toLongLong(&ok);
        return ok ? value * (words.value(1) == "kB" ? 1024 : 1) : -1;
    }
    return -1;
}

// Memory this process may still take: what the system has available, or less if its control
// group is limited.
inline qint64 availableMemory()
{
    qint64 available = readNumber(QStringLiteral("/proc/meminfo"), "MemAvailable:");
    const auto limitedTo = [&available](qint64 limit, qint64 used) {
        if (limit > 0 && used >= 0 && limit < (qint64(1) << 60))
            available = std::min(available, limit - used);
    };
    limitedTo(readNumber(QStringLiteral("/sys/fs/cgroup/memory.max")),
        readNumber(QStringLiteral("/sys/fs/cgroup/memory.current")));
    limitedTo(readNumber(QStringLiteral("/sys/fs/cgroup/memory/memory.limit_in_bytes")),
        readNumber(QStringLiteral("/sys/fs/cgroup/memory/memory.usage_in_bytes")));
    return available;
}

struct Result
{
    QByteArray report; // what the work returned; empty if the limit could not be set
    int status = 0; // as waitpid tells it
    qint64 peakResident = -1; // bytes
};

// Runs `work` in a child process whose address space may grow by `headroom` bytes beyond what
// it has mapped when it starts. The child ends with _exit, running no destructors of the test.
inline Result run(qint64 headroom, const std::function<QByteArray()> &work)
{
    Result result;
    int channel[2];
    if (::pipe(channel) != 0)
        return result;
    const pid_t child = ::fork();
    if (child < 0)
        return result;
    if (child == 0) {
        ::close(channel[0]);
        // A crash ends the child at once, for the test to see; the test framework's handlers
        // belong to the parent.
        for (const int signal : { SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE })
            ::signal(signal, SIG_DFL);
        const qint64 mapped = readNumber(QStringLiteral("/proc/self/status"), "VmSize:");
        const rlimit limit { rlim_t(mapped + headroom), rlim_t(mapped + headroom) };
        const rlimit noCore { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        QByteArray report;
        // An exception that escapes ends the child as it would end a program: the test framework
        // must not catch it and go on testing in the child.
        try {
            if (mapped > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0)
                report = work();
        } catch (...) {
            std::abort();
        }
        for (qsizetype done = 0; done < report.size();) {
            const ssize_t wrote
                = ::write(channel[1], report.constData() + done, std::size_t(report.size() - done));
            if (wrote <= 0)
                break;
            done += wrote;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        result.report.append(buffer, got);
    }
    ::close(channel[0]);
    rusage usage {};
    while (::wait4(child, &result.status, 0, &usage) < 0 && errno == EINTR) { }
    result.peakResident = qint64(usage.ru_maxrss) * 1024;
    return result;
}

} // namespace limitedchild
