// launch PROGRAM [ARGS...]
// launch --close-after MILLISECONDS PROGRAM [ARGS...]
//
// Starts PROGRAM with READING_AIDS_FIRST_FRAME=quit and prints one line: the milliseconds from
// just before its exec to the first frame it reports (see common/firstframe.h), and its peak
// resident set in kilobytes, as the kernel counted it until it quit. With --close-after, the
// program closes its window that long after its first frame instead, and the line also tells the
// milliseconds from the closing to the end of the process, as its parent sees it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Spawns the program with its standard output on a pipe, drains the pipe to end of file, reaps the
// child, then searches the collected text for the frame time. Exit status 2 means bad usage or a
// failed start, 1 a run without a usable report.
extern char **environ;

namespace {

// CLOCK_MONOTONIC is shared by all processes, so the child's reported time can be subtracted from
// one taken here.
long long monotonicNow()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    std::string closeAfter;
    if (argc >= 3 && std::strcmp(argv[1], "--close-after") == 0) {
        closeAfter = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch [--close-after MILLISECONDS] PROGRAM [ARGS...]\n");
        return 2;
    }
    setenv("READING_AIDS_FIRST_FRAME",
        closeAfter.empty() ? "quit" : ("close:" + closeAfter).c_str(), 1);
    int out[2];
    if (pipe(out) != 0)
        return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const long long started = monotonicNow();
    const int error = posix_spawn(&child, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error) {
        std::fprintf(stderr, "launch: cannot start %s: %s\n", argv[1], std::strerror(error));
        return 2;
    }
    close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        output.append(buffer, std::size_t(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) { }
    const long long ended = monotonicNow();
    const std::size_t at = output.find("first-frame ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "launch: %s reported no first frame (status %d)\n", argv[1], status);
        return 1;
    }
    const long long frame = std::atoll(output.c_str() + at + 12);
    if (closeAfter.empty()) {
        std::printf(
            "startup_ms %.3f peak_rss_kb %ld\n", double(frame - started) / 1e6, usage.ru_maxrss);
        return 0;
    }
    const std::size_t closing = output.find("closing ");
    if (closing == std::string::npos) {
        std::fprintf(stderr, "launch: %s never closed its window\n", argv[1]);
        return 1;
    }
    std::printf("startup_ms %.3f peak_rss_kb %ld exit_ms %.3f\n", double(frame - started) / 1e6,
        usage.ru_maxrss, double(ended - std::atoll(output.c_str() + closing + 8)) / 1e6);
    return 0;
}
