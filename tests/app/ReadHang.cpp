// read-hang: preloaded into halyn (LD_PRELOAD) by calendar-at-quit.sh, it holds every open of a
// file of one name for good, as a network disk that stopped answering holds a read.
//   READ_HANG_NAME    the file name whose opens never return
//   READ_HANG_REPORT  a file made as the first such open begins, so the test knows it is held
// The variables and LD_PRELOAD leave the environment as it loads: halyn's children carry none.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {
// Plain pointers: set by the constructor below, which may run before any dynamic initialiser.
const char *heldName = nullptr;
const char *reportPath = nullptr;

__attribute__((constructor)) void takeSettings()
{
    const char *name = std::getenv("READ_HANG_NAME");
    const char *report = std::getenv("READ_HANG_REPORT");
    if (name && *name && report && *report == '/') {
        heldName = strdup(name);
        reportPath = strdup(report);
    }
    for (const char *variable : {"LD_PRELOAD", "READ_HANG_NAME", "READ_HANG_REPORT"})
        unsetenv(variable);
}

bool isHeld(const char *path)
{
    if (!heldName || !path)
        return false;
    const char *slash = std::strrchr(path, '/');
    return std::strcmp(slash ? slash + 1 : path, heldName) == 0;
}

using OpenAt = int (*)(int, const char *, int, ...);

int realOpenAt(int folder, const char *path, int flags, mode_t mode)
{
    static const auto next = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    return next(folder, path, flags, mode);
}

int opened(int folder, const char *path, int flags, mode_t mode)
{
    if (isHeld(path)) {
        const int errnoBefore = errno;
        const int report = realOpenAt(AT_FDCWD, reportPath, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (report >= 0)
            close(report);
        errno = errnoBefore;
        for (;;)
            pause(); // a signal's handler runs, and the open goes on waiting
    }
    return realOpenAt(folder, path, flags, mode);
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}
}

extern "C" int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(AT_FDCWD, path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(AT_FDCWD, path, flags, mode);
}

extern "C" int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(folder, path, flags, mode);
}
