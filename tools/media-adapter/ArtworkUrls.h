#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The artwork addresses players hand out (mpris:artUrl): the adapter reads file: and data:
// itself and hands a web address up to the program, which fetches it through its web helper.
namespace ArtworkUrls {

// A web address longer than this is no artwork: a line carries it whole.
constexpr std::size_t kMaxWebAddressBytes = 8192;

// The scheme, lower-cased ("file", "data", "http", …); empty when the text has none.
std::string scheme(std::string_view url);

// Artwork bytes carried in a data: URL (Base64 or percent-encoded); nullopt when malformed,
// empty or larger than maxBytes.
std::optional<std::string> decodeDataUrl(std::string_view url, std::size_t maxBytes);

// The absolute local path of a file: URL (file:/p, file:///p or file://localhost/p, escapes
// decoded, query and fragment dropped); nullopt for another host, a relative path or a NUL.
std::optional<std::string> fileUrlPath(std::string_view url);

// Whether url is an http(s) address to hand up as it is: at most kMaxWebAddressBytes, a host
// part after "//", no space or control character.
bool isWebAddress(std::string_view url);

// %XX escapes decoded; a % not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);
// Standard Base64 with padding.
std::string base64(std::string_view bytes);
// Standard Base64, padding optional; nullopt on any other character.
std::optional<std::string> fromBase64(std::string_view text);

}
