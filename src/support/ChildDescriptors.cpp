/*
 * Keeps programs started through QProcess from inheriting descriptors other than the standard
 * three. The marking runs in the child between fork and exec, where a lock held by another thread
 * may never be released, so it avoids allocating. Three ways are tried in turn, from one system
 * call to a loop over numbers. Descriptors are marked, not closed, so they still work until exec
 * succeeds.
 */
#include "ChildDescriptors.h"

#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
void markCloseOnExec(int fd)
{
    // Fails for a number that is not open, which lets the loop over numbers call this blindly.
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC))
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// Before Linux 5.11: each descriptor /proc lists, read without allocating.
bool markListed()
{
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    alignas(dirent64) char buffer[4096];
    for (;;) {
        const long length = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (long at = 0; at < length;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            // Moved on before the name is looked at, so that `continue` cannot repeat an entry.
            at += entry->d_reclen;
            int fd = 0;
            const char *digit = entry->d_name;
            if (*digit == '\0' || *digit == '.')
                continue;
            // "17" gives 1, then 1 * 10 + 7 = 17.
            for (; *digit >= '0' && *digit <= '9'; ++digit)
                fd = fd * 10 + (*digit - '0');
            if (fd > STDERR_FILENO && fd != folder)
                markCloseOnExec(fd);
        }
    }
    ::close(folder);
    return true;
}
}

void ChildDescriptors::markAboveStandardCloseOnExec() noexcept
{
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    if (markListed())
        return;
    // Without /proc either: every number the limit allows.
    rlimit limit{};
    // A limit of 1024 means 3 to 1023; the cap of 1048576 bounds the loop under a huge limit.
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? std::min<rlim_t>(limit.rlim_cur, 1 << 20)
                            : 1 << 16;
    for (rlim_t fd = 3; fd < last; ++fd)
        markCloseOnExec(int(fd));
}

void ChildDescriptors::limit(QProcess &process)
{
    process.setChildProcessModifier(&ChildDescriptors::markAboveStandardCloseOnExec);
}
