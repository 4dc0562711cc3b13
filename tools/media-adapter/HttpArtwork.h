#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

typedef struct sd_event sd_event;
typedef struct sd_event_source sd_event_source;

// Artwork over http(s). A network stack is large and most players hand out file: or data:
// artwork, so web addresses are fetched by a helper program of our own
// (halyn-media-adapter-http, Qt Network) that runs only for that one address. Its answer is read
// without blocking the stream; it is killed when it takes longer than the time-out or sends
// more than the cap.
class HttpArtworkFetch {
public:
    // Called once, from the event loop, with the bytes or nothing. The fetch may be destroyed
    // inside the call.
    using Done = std::function<void(std::optional<std::string>)>;

    // nullptr when the helper is missing or cannot be started (then web artwork is absent).
    static std::unique_ptr<HttpArtworkFetch> start(sd_event *loop, const std::string &url, int timeoutMs,
                                                   std::size_t maxBytes, Done done);
    // Kills and reaps a helper still running; done is not called.
    ~HttpArtworkFetch();

    // The helper beside the program (the build tree) or in its library folder (installed);
    // empty when neither is there.
    static std::string helperPath();

private:
    HttpArtworkFetch() = default;
    static int onReadable(sd_event_source *, int fd, std::uint32_t, void *self);
    static int onTimeout(sd_event_source *, std::uint64_t, void *self);
    void end();
    void finish(std::optional<std::string> bytes);

    pid_t m_pid = -1;
    int m_fd = -1;
    sd_event_source *m_io = nullptr;
    sd_event_source *m_timer = nullptr;
    std::size_t m_maxBytes = 0;
    std::string m_answer;
    Done m_done;
};
