/*
 * Runs a helper process for one web address and collects its standard output through a pipe
 * watched by the event loop. start spawns the helper and arms two event sources, one for readable
 * data and one for the time limit. Whichever ends the fetch first goes through finish, which
 * releases everything with end and then hands over the result. The destructor uses the same end
 * but makes no call.
 */
#include "HttpArtwork.h"

#include "ArtworkUrls.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-event.h>
#include <unistd.h>

#ifndef HALYN_HTTP_ARTWORK_HELPER
#define HALYN_HTTP_ARTWORK_HELPER "halyn-media-adapter-http"
#endif
#ifndef HALYN_HTTP_ARTWORK_INSTALLED_DIR
#define HALYN_HTTP_ARTWORK_INSTALLED_DIR "../lib/halyn"
#endif

extern char **environ;

namespace {
// What the helper needs besides the transfer itself: starting up and writing its answer.
constexpr std::uint64_t kStartSlackUs = 2'000'000;
// Room for the decimal byte count and line feed ahead of the picture; a 64-bit count has at most
// 20 digits.
constexpr std::size_t kHeaderBytes = 24;
}

std::string HttpArtworkFetch::helperPath()
{
    char self[4096];
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string folder(self, size_t(n));
    // Keeps the slash: "/opt/bin/app" becomes "/opt/bin/".
    folder.erase(folder.rfind('/') + 1);
    for (const std::string &candidate : {folder + HALYN_HTTP_ARTWORK_HELPER,
                                         folder + HALYN_HTTP_ARTWORK_INSTALLED_DIR "/" HALYN_HTTP_ARTWORK_HELPER}) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::unique_ptr<HttpArtworkFetch> HttpArtworkFetch::start(sd_event *loop, const std::string &url, int timeoutMs,
                                                          std::size_t maxBytes, Done done)
{
    // Looked up once per process, a miss included; a helper installed later is noticed only after
    // a restart.
    static const std::string helper = helperPath();
    if (helper.empty())
        return nullptr;
    int fds[2];
    // Close-on-exec keeps both ends out of spawned programs. The copy that adddup2 puts on
    // standard output lacks the flag, so the helper keeps that one alone.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return nullptr;
    // Named strings, because argv points into them until posix_spawn has returned.
    const std::string timeout = std::to_string(timeoutMs), cap = std::to_string(maxBytes);
    char *const argv[] = {const_cast<char *>(helper.c_str()), const_cast<char *>(url.c_str()),
                          const_cast<char *>(cap.c_str()), const_cast<char *>(timeout.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The adapter ignores SIGPIPE; the helper gets the usual signals back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, helper.c_str(), &actions, &attributes, argv, environ);
    // The adapter's own write end is closed below as well: while it stayed open, reading would
    // never reach end of file.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return nullptr;
    }
    // From here the object owns the pid and the read end, so an early return cleans up through the
    // destructor.
    std::unique_ptr<HttpArtworkFetch> fetch(new HttpArtworkFetch);
    fetch->m_pid = pid;
    fetch->m_fd = fds[0];
    fetch->m_maxBytes = maxBytes;
    fetch->m_done = std::move(done);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    // With timeoutMs 10000 this is 10,000,000 + 2,000,000 µs. The helper gets the plain 10
    // seconds, so its own limit normally comes first.
    const std::uint64_t limitUs = std::uint64_t(timeoutMs) * 1000 + kStartSlackUs;
    if (sd_event_add_io(loop, &fetch->m_io, fds[0], EPOLLIN, onReadable, fetch.get()) < 0
        || sd_event_add_time_relative(loop, &fetch->m_timer, CLOCK_MONOTONIC, limitUs, 10'000, onTimeout, fetch.get())
               < 0)
        return nullptr; // the destructor ends the helper
    return fetch;
}

HttpArtworkFetch::~HttpArtworkFetch()
{
    end();
}

// May run twice, from finish and again from the destructor: each handle is reset to its empty
// value once released. The event sources go before the descriptor they watch is closed.
void HttpArtworkFetch::end()
{
    m_io = sd_event_source_disable_unref(m_io);
    m_timer = sd_event_source_disable_unref(m_timer);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_pid > 0) {
        // Not reaped yet, so the pid is still the helper's. Once its answer is complete it is
        // exiting anyway; the wait after SIGKILL is short either way.
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
    }
    m_pid = -1;
}

void HttpArtworkFetch::finish(std::optional<std::string> bytes)
{
    end();
    // Moved to a local because the callback may destroy this object, and the function must outlive
    // its own call.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(std::move(bytes)); // may destroy this: nothing of it is touched afterwards
}

// Reads until the pipe is empty for now (EAGAIN) or closed, gathering pieces in m_answer across
// calls.
int HttpArtworkFetch::onReadable(sd_event_source *, int fd, std::uint32_t, void *data)
{
    auto *self = static_cast<HttpArtworkFetch *>(data);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            self->m_answer.append(buffer, size_t(n));
            // Checked after each piece, so memory stays bounded. With a cap of 1000, 1024 bytes in
            // all pass and 1025 end the fetch.
            if (self->m_answer.size() > self->m_maxBytes + kHeaderBytes) {
                self->finish(std::nullopt);
                return 0;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return 0;
        // End of the answer (or a broken pipe): whatever arrived is all there is.
        const std::string answer = std::move(self->m_answer);
        // The answer is parsed before finish runs, since self may be gone afterwards.
        self->finish(ArtworkUrls::webHelperAnswer(answer, self->m_maxBytes));
        return 0;
    }
}

// What has arrived so far is dropped with the fetch; a partial picture is not delivered.
int HttpArtworkFetch::onTimeout(sd_event_source *, std::uint64_t, void *data)
{
    static_cast<HttpArtworkFetch *>(data)->finish(std::nullopt);
    return 0;
}
