/*
 * Turns the text of an artwork address into raw bytes, a local path or a plain yes or no, without
 * opening or fetching anything. The decoders build on one another: a data: body goes through
 * percentDecode and, when its header ends in ;base64, on through fromBase64, while a file: path
 * needs percentDecode alone. Bad input comes back as an empty string, nullopt or false. Character
 * tests are spelled out in ASCII, so results do not depend on the locale.
 */
#include "ArtworkUrls.h"

#include <algorithm>
#include <cstdint>

namespace ArtworkUrls {

namespace {
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Callers test for a negative result before doing arithmetic with the digit.
    return -1;
}

// Inverse of the alphabet in base64: 'a' gives 26, '0' gives 52 and '9' gives 61. '=' is no digit
// here; fromBase64 strips padding first.
int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Only text is lower-cased, so prefix has to be passed in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != prefix[i])
            return false;
    }
    return true;
}
}

std::string scheme(std::string_view url)
{
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    std::string result;
    for (size_t i = 0; i < colon; ++i) {
        const char c = lower(url[i]);
        const bool letter = c >= 'a' && c <= 'z';
        // The first character must be a letter; digits, '+', '-' and '.' count only after it. A
        // path such as "/a:b" therefore has no scheme.
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return {};
        result += c;
    }
    return result;
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound needs both digits inside the text: in "a%2" the '%' sits at 1, 1 + 2 is not
        // below 3, and it is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, 'A'. Output is not scanned again, so "%2541" becomes
            // "%41" and stays so.
            out += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string base64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed; a byte from 0x80 up would
        // otherwise spread ones over its neighbours.
        const std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16
                                | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 | std::uint8_t(bytes[i + 2]);
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One or two bytes remain. "M" (0x4D) gives digits 19 and 16, so "TQ==".
    if (const size_t left = bytes.size() - i; left > 0) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (left == 2)
            n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += left == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> fromBase64(std::string_view text)
{
    size_t end = text.size();
    // At most two '=', only at the end, and only where they complete a group of four.
    size_t padding = 0;
    while (end > 0 && text[end - 1] == '=' && padding < 2) {
        --end;
        ++padding;
    }
    if (padding > 0 && text.size() % 4 != 0)
        return std::nullopt;
    // A lone last character holds 6 bits, too few for a byte.
    if (end % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(end / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < end; ++i) {
        const int digit = base64Digit(text[i]);
        if (digit < 0)
            return std::nullopt;
        bits = bits << 6 | std::uint32_t(digit);
        count += 6;
        // At most one byte is ready per digit. For "TQ", 19 and 16 make 12 bits, 1232; shifted
        // right by 4 that is 77, 'M', and the 4 spare bits are dropped.
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xff);
        }
    }
    return out;
}

std::optional<std::string> decodeDataUrl(std::string_view url, std::size_t maxBytes)
{
    if (!startsWithNoCase(url, "data:"))
        return std::nullopt;
    const size_t comma = url.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    // The matched prefix holds no comma, so comma is at least 5 and the subtraction cannot wrap.
    const std::string_view header = url.substr(5, comma - 5);
    // Further commas belong to the body. The quarter below allows for escapes: a Base64 group with
    // every character escaped takes 12 characters for 3 bytes.
    const std::string_view body = url.substr(comma + 1);
    // Base64 runs 4:3, so a body this long cannot be under the cap; it is not decoded at all.
    if (body.size() / 4 > maxBytes)
        return std::nullopt;
    std::string bytes;
    if (header.ends_with(";base64")) {
        // Escapes go first, since '+', '/' and '=' may arrive as %2B, %2F and %3D.
        auto decoded = fromBase64(percentDecode(body));
        if (!decoded)
            return std::nullopt;
        bytes = std::move(*decoded);
    } else {
        bytes = percentDecode(body);
    }
    if (bytes.empty() || bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> fileUrlPath(std::string_view url)
{
    if (!startsWithNoCase(url, "file:"))
        return std::nullopt;
    std::string_view rest = url.substr(5);
    // Cut before decoding, so an escaped %3F or %23 stays part of the file name.
    if (const size_t end = rest.find_first_of("?#"); end != std::string_view::npos)
        rest = rest.substr(0, end);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // The size test turns the prefix match into an exact one; "localhost.example" is refused.
        if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
            return std::nullopt;
        rest = rest.substr(slash);
    }
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::string path = percentDecode(rest);
    // %00 decodes to a NUL, at which a C file call would end the path early.
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

bool isWebAddress(std::string_view url)
{
    const std::string kind = scheme(url);
    if ((kind != "http" && kind != "https") || url.size() > kMaxWebAddressBytes)
        return false;
    const std::string_view rest = url.substr(kind.size() + 1);
    if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/')
        return false;
    // The cast keeps bytes from 0x80 up out of the control range where char is signed.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

}
