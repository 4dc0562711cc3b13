#pragma once

#include <optional>
#include <string>
#include <string_view>

// The artwork input the adapter reads itself: an mpris:artUrl (an address a player hands out)
// and the web helper's answer.
namespace ArtworkUrls {

// The scheme, lower-cased ("file", "data", "http", …); empty when the text has none.
std::string scheme(std::string_view url);

// Artwork bytes carried in a data: URL (Base64 or percent-encoded); nullopt when malformed,
// empty or larger than maxBytes.
std::optional<std::string> decodeDataUrl(std::string_view url, std::size_t maxBytes);

// The absolute local path of a file: URL (file:/p, file:///p or file://localhost/p, escapes
// decoded, query and fragment dropped); nullopt for another host, a relative path or a NUL.
std::optional<std::string> fileUrlPath(std::string_view url);

// The web helper's answer: the byte count in decimal, a line feed, the bytes. Nullopt when the
// count is missing, zero, over maxBytes or not the number of bytes that follow.
std::optional<std::string> webHelperAnswer(std::string_view answer, std::size_t maxBytes);

// %XX escapes decoded; a % not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);
// Standard Base64 with padding.
std::string base64(std::string_view bytes);
// Standard Base64, padding optional; nullopt on any other character.
std::optional<std::string> fromBase64(std::string_view text);

}
