/*
 * Turns an artwork address into base64 text for the payload, reading file and data addresses
 * itself and giving an empty string for any other scheme. Results sit in m_known, while m_order
 * lists the same addresses from oldest to newest so that remember can drop the oldest. Failures
 * are remembered as empty strings too, so a bad address is not tried again while it stays in the
 * cache.
 */
#include "ArtworkLoader.h"

#include "AdapterProtocol.h"
#include "ArtworkUrls.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kCacheSize = 4;

// O_NONBLOCK keeps a FIFO from stalling the open; fstat then refuses anything but a file.
std::string readRegularFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string bytes;
    struct stat info {};
    // The size is checked before the buffer is allocated, so a huge file costs no memory.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
        && info.st_size <= AdapterProtocol::kMaxArtworkBytes) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        // If the file shrank after fstat, this cuts off the zero bytes that were never filled.
        bytes.resize(done);
    }
    ::close(fd);
    return bytes;
}
}

std::string ArtworkLoader::artwork(const std::string &url)
{
    if (url.empty())
        return {};
    // A hit does not move the address in m_order: entries leave by when they were stored, not by
    // last use.
    if (const auto it = m_known.find(url); it != m_known.end())
        return it->second;
    const std::string scheme = ArtworkUrls::scheme(url);
    if (scheme == "file") {
        const auto path = ArtworkUrls::fileUrlPath(url);
        remember(url, path ? ArtworkUrls::base64(readRegularFile(*path)) : std::string());
    } else if (scheme == "data") {
        const auto bytes = ArtworkUrls::decodeDataUrl(url, AdapterProtocol::kMaxArtworkBytes);
        remember(url, bytes ? ArtworkUrls::base64(*bytes) : std::string());
    } else {
        remember(url, {});
    }
    // The address was stored last and the cache holds four, so it survived the trimming and this
    // finds it instead of adding an entry m_order lacks.
    return m_known[url];
}

void ArtworkLoader::remember(const std::string &url, std::string base64)
{
    m_known.insert_or_assign(url, std::move(base64));
    // Keeps each address in m_order once. A second copy would later evict an entry that was just
    // renewed.
    std::erase(m_order, url);
    m_order.push_back(url);
    while (m_order.size() > kCacheSize) {
        m_known.erase(m_order.front());
        m_order.erase(m_order.begin());
    }
}
