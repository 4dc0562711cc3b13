#pragma once

#include <map>
#include <string>
#include <vector>

// Artwork of an mpris:artUrl as Base64, read at once: file: (a regular file under the cap,
// opened without blocking) and data:. Any other scheme has none here; an http(s) address goes
// up to the program as it is (ArtworkUrls::isWebAddress). Results are remembered per URL,
// failures too, so a player repeating its URL costs nothing.
class ArtworkLoader {
public:
    // The Base64 artwork of url, or empty text when there is none.
    std::string artwork(const std::string &url);

private:
    void remember(const std::string &url, std::string base64);

    std::map<std::string, std::string> m_known; // url → Base64 (empty: none)
    std::vector<std::string> m_order; // oldest first, for the small cache
};
