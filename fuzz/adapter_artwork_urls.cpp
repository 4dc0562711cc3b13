// Artwork addresses from MPRIS players, read by the media adapter: whatever the bytes, a data:
// URL gives nothing or 1…cap bytes, a file: URL nothing or an absolute path without NUL that
// encodes back to itself, Base64 that decodes encodes back to what decodes the same, and a web
// address handed up is an http(s) one within its bound, free of spaces and control characters.
#include "ArtworkUrls.h"
#include "FuzzSupport.h"

#include <string>

namespace {
constexpr size_t kCap = 4096;

std::string percentEncode(std::string_view path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '/'
            || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    if (const auto bytes = ArtworkUrls::decodeDataUrl(input, kCap)) {
        FUZZ_CHECK(!bytes->empty() && bytes->size() <= kCap);
        FUZZ_CHECK(ArtworkUrls::decodeDataUrl("data:image/png;base64," + ArtworkUrls::base64(*bytes), kCap) == bytes);
    }

    if (const auto path = ArtworkUrls::fileUrlPath(input)) {
        FUZZ_CHECK(!path->empty() && path->front() == '/');
        FUZZ_CHECK(path->find('\0') == std::string::npos);
        FUZZ_CHECK(ArtworkUrls::fileUrlPath("file://" + percentEncode(*path)) == path);
    }

    if (const auto bytes = ArtworkUrls::fromBase64(input)) {
        FUZZ_CHECK(bytes->size() <= input.size() / 4 * 3 + 2);
        FUZZ_CHECK(ArtworkUrls::fromBase64(ArtworkUrls::base64(*bytes)) == bytes);
    }

    const std::string scheme = ArtworkUrls::scheme(input);
    if (ArtworkUrls::isWebAddress(input)) {
        FUZZ_CHECK(scheme == "http" || scheme == "https");
        FUZZ_CHECK(input.size() <= ArtworkUrls::kMaxWebAddressBytes);
        for (const char c : input)
            FUZZ_CHECK(static_cast<unsigned char>(c) > 0x20 && c != 0x7f);
    }
    FUZZ_CHECK(scheme.empty() || (input.size() > scheme.size() && input[scheme.size()] == ':'));
    return 0;
}
