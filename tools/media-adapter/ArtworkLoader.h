#pragma once

#include "HttpArtwork.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct sd_event sd_event;

// Artwork of an mpris:artUrl as Base64: file: (a regular file under the cap) and data: at once,
// http(s) in the background with a short time-out (through the web helper program, started
// only when a player names such an address, one at a time); any other scheme has none. Results
// are remembered per URL, failures too, so a player repeating its URL costs nothing.
class ArtworkLoader {
public:
    explicit ArtworkLoader(sd_event *loop);

    // The Base64 artwork of url, or empty text while it loads or when there is none.
    std::string artwork(const std::string &url);
    // Called when a background load has finished (with or without artwork).
    std::function<void()> onLoaded;

    static constexpr int kHttpTimeoutMs = 3000;

private:
    void remember(const std::string &url, std::string base64);
    void fetch(const std::string &url);

    sd_event *m_loop;
    std::unique_ptr<HttpArtworkFetch> m_fetch; // the one web load on its way
    std::map<std::string, std::string> m_known; // url → Base64 (empty: none)
    std::vector<std::string> m_order; // oldest first, for the small cache
};
