// unlink-gate: preloaded into halyn (LD_PRELOAD) by task-safety.sh, it holds each removal of a
// file in one folder until the test lets it through, so the test looks at the folder while a
// removal is under way instead of racing it.
//   UNLINK_GATE_FOLDER  the folder whose files are held (absolute, as halyn names them)
//   UNLINK_GATE_TOKENS  a FIFO: each byte read lets one held removal through; once no writer has
//                       it open (the test closed its end) every removal passes
//   UNLINK_GATE_REPORT  a FIFO the gate tells, a line each, "arrived <name> pool|main" as a
//                       removal comes (a pool thread's then waits for its byte; the main thread's
//                       never waits, so a removal it makes before the quit shows as a fault, not a
//                       hang), then "removed <name>" or "failed <name> <errno>"
// The variables and LD_PRELOAD leave the environment as it loads: halyn's children carry none.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace {
// Plain pointers: set by the constructor below, which may run before any dynamic initialiser.
const char *gateFolder = nullptr;
size_t gateFolderLength = 0;
const char *tokensPath = nullptr;
const char *reportPath = nullptr;
int tokens = -1;
int report = -1;
pthread_once_t opened = PTHREAD_ONCE_INIT;

__attribute__((constructor)) void takeSettings()
{
    const char *folder = std::getenv("UNLINK_GATE_FOLDER");
    const char *tokensFifo = std::getenv("UNLINK_GATE_TOKENS");
    const char *reportFifo = std::getenv("UNLINK_GATE_REPORT");
    if (folder && *folder == '/' && tokensFifo && reportFifo) {
        gateFolder = strdup(folder);
        gateFolderLength = std::strlen(gateFolder);
        tokensPath = strdup(tokensFifo);
        reportPath = strdup(reportFifo);
    }
    for (const char *name : {"LD_PRELOAD", "UNLINK_GATE_FOLDER", "UNLINK_GATE_TOKENS", "UNLINK_GATE_REPORT"})
        unsetenv(name);
}

// Opened on the first removal in the folder, when the test holds both ends. Without blocking:
// a FIFO nobody writes reads as its end (the gate open), one nobody reads takes no report.
void openFifos()
{
    tokens = open(tokensPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (tokens >= 0)
        fcntl(tokens, F_SETFL, fcntl(tokens, F_GETFL) & ~O_NONBLOCK);
    report = open(reportPath, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

bool isGated(const char *path)
{
    if (!gateFolder || !path || std::strncmp(path, gateFolder, gateFolderLength) != 0)
        return false;
    const char *name = path + gateFolderLength;
    return name[0] == '/' && name[1] != '\0' && !std::strchr(name + 1, '/');
}

// One line, written whole (shorter than PIPE_BUF); a reader gone costs no SIGPIPE.
void tell(const std::string &line)
{
    if (report < 0)
        return;
    sigset_t pipe, before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    const std::string whole = line + '\n';
    if (write(report, whole.data(), whole.size()) < 0 && errno == EPIPE) {
        const timespec now{0, 0};
        sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void awaitToken()
{
    char token;
    for (;;) {
        const ssize_t count = read(tokens, &token, 1);
        if (count >= 0 || errno != EINTR)
            return; // a byte, or the end: through
    }
}

template <typename Remove>
int gated(const char *path, Remove remove)
{
    if (!isGated(path))
        return remove();
    const int errnoBefore = errno;
    pthread_once(&opened, openFifos);
    const std::string name = std::strrchr(path, '/') + 1;
    const bool main = gettid() == getpid();
    tell("arrived " + name + (main ? " main" : " pool"));
    if (!main && tokens >= 0)
        awaitToken();
    errno = errnoBefore;
    const int result = remove();
    const int error = errno;
    tell(result == 0 ? "removed " + name : "failed " + name + " " + std::to_string(error));
    errno = error;
    return result;
}
}

extern "C" int unlink(const char *path)
{
    static const auto next = reinterpret_cast<int (*)(const char *)>(dlsym(RTLD_NEXT, "unlink"));
    return gated(path, [&] { return next(path); });
}

extern "C" int unlinkat(int folder, const char *path, int flags)
{
    static const auto next = reinterpret_cast<int (*)(int, const char *, int)>(dlsym(RTLD_NEXT, "unlinkat"));
    // Only an absolute name is matched: halyn names the files it removes in full.
    return gated(path, [&] { return next(folder, path, flags); });
}
