// Preloaded into a program under test (LD_PRELOAD), this makes every file whose name ends in
// ".slow.txt" come as from a device that never catches up: each read of it waits a tenth of a
// second and brings at most a page. A load of such a file stays under way for as long as the test
// looks, and ends only when the program lets it go. While a read of it is held, the file
// "<name>.reading" exists beside it, so that the test can see the load under way.
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr char kSlow[] = ".slow.txt";

bool isSlow(int fd, char *path, size_t room)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, room - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    const size_t suffix = sizeof kSlow - 1;
    return size_t(n) > suffix && ::strcmp(path + n - suffix, kSlow) == 0;
}

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    using Read = ssize_t (*)(int, void *, size_t);
    static const Read real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
    char path[PATH_MAX + 16];
    if (!isSlow(fd, path, PATH_MAX)) // NOLINT: the room for ".reading" stays
        return real(fd, buffer, count);
    ::strcat(path, ".reading");
    const int marker = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0)
        ::close(marker);
    const timespec wait { 0, 100'000'000 };
    ::nanosleep(&wait, nullptr);
    return real(fd, buffer, count < 4096 ? count : 4096);
}
