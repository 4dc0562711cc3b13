// kill-mid-write PID SECONDS FILE: sends SIGKILL to PID the moment a write of FILE begins, so
// the kill -9 test (crash-safety.sh) lands while a save is in flight rather than after it.
// A write begins when a temporary file named after FILE appears beside it (".FILE.XXXXXX", how
// AtomicFile writes) or when FILE itself is created or changed in place. Prints "watching" once
// the watch is set, then "killed" when it has sent the signal; exits 1 when no write began
// within SECONDS, 2 on bad arguments or a watch it could not set.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

namespace {
long long nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// True when `name`, created or changed in the file's folder, is the file or its temporary.
bool beginsWrite(const std::string &name, uint32_t mask, const std::string &file)
{
    if (name == file)
        return (mask & (IN_CREATE | IN_MODIFY)) != 0;
    const std::string temporary = "." + file + ".";
    return (mask & IN_CREATE) && name.size() == temporary.size() + 6
           && name.compare(0, temporary.size(), temporary) == 0;
}
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kill-mid-write PID SECONDS FILE\n");
        return 2;
    }
    const pid_t pid = pid_t(std::atol(argv[1]));
    const long long deadline = nowMs() + std::atoll(argv[2]) * 1000LL;
    const std::string path = argv[3];
    const auto slash = path.rfind('/');
    if (pid <= 0 || slash == std::string::npos) {
        std::fprintf(stderr, "kill-mid-write: a process id and a file's full path, please\n");
        return 2;
    }
    const std::string folder = path.substr(0, slash);
    const std::string file = path.substr(slash + 1);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY) < 0) {
        std::fprintf(stderr, "kill-mid-write: cannot watch %s: %s\n", folder.c_str(), std::strerror(errno));
        return 2;
    }
    std::printf("watching\n");
    std::fflush(stdout);
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const long long left = deadline - nowMs();
        if (left <= 0) {
            std::fprintf(stderr, "kill-mid-write: no write of %s began within %s s\n", path.c_str(), argv[2]);
            return 1;
        }
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, int(left)) <= 0)
            continue;
        const ssize_t length = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->len == 0 || !beginsWrite(event->name, event->mask, file))
                continue;
            if (kill(pid, SIGKILL) != 0) {
                std::fprintf(stderr, "kill-mid-write: cannot kill %d: %s\n", int(pid), std::strerror(errno));
                return 2;
            }
            std::printf("killed\n");
            return 0;
        }
    }
}
