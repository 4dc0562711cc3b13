/*
 * Decides what the adapter prints and which player it picks, with no state kept between calls.
 * Command-line words become Arguments through parseArguments, and choosePlayer picks one index
 * from the statuses it is given. For output, payloadFor turns a player's D-Bus properties into a
 * sorted key map, diff reduces two such maps to their changes, and line writes a map as one JSON
 * line through appendValue and appendJsonString. The readers number and text answer a value of the
 * wrong type with nullopt or an empty string, so odd metadata costs a field and not the whole
 * payload.
 */
#include "AdapterProtocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace AdapterProtocol {

namespace {
constexpr std::string_view kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// from_chars takes a leading minus but no plus sign or space, and the end check refuses trailing
// characters: "12x" stops at the x and gives nullopt, as does a number too large for 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Lower is better. An empty or unknown status ranks with "Stopped".
int rank(std::string_view status)
{
    if (status == "Playing")
        return 0;
    if (status == "Paused")
        return 1;
    return 2;
}

// xesam:artist is a list of names; a few players send one text instead.
std::string names(const BusValue &value)
{
    // A missing artist also lands here and comes back empty, which makes payloadFor leave the key
    // out.
    if (value.kind != BusValue::Kind::TextList)
        return text(value);
    std::string joined;
    for (size_t i = 0; i < value.texts.size(); ++i) {
        if (i > 0)
            joined += ", ";
        joined += value.texts[i];
    }
    return joined;
}

// The cast drops the fraction, so 1.9 becomes 1. Both bounds lie below 2^53, where a double still
// holds every whole number exactly.
std::int64_t toMicros(double value)
{
    // Callers pass finite values; the clamp keeps the conversion defined for huge ones.
    return std::int64_t(std::clamp(value, -9.0e15, 9.0e15));
}

void appendNumber(std::string &out, const JsonValue &value)
{
    // The longest 64-bit integer takes 20 characters and the longest shortest-form double 24, so
    // to_chars cannot run out of room and its error code needs no check.
    char buffer[32];
    const auto result = value.kind == JsonValue::Kind::Integer
                            ? std::to_chars(buffer, buffer + sizeof buffer, value.integer)
                            : std::to_chars(buffer, buffer + sizeof buffer, value.real);
    out.append(buffer, result.ptr);
}

void appendValue(std::string &out, const JsonValue &value)
{
    switch (value.kind) {
    case JsonValue::Kind::Null:
        out += "null";
        break;
    case JsonValue::Kind::Bool:
        out += value.boolean ? "true" : "false";
        break;
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Double:
        appendNumber(out, value);
        break;
    case JsonValue::Kind::Text:
        appendJsonString(out, value.text);
        break;
    }
}
}

JsonValue JsonValue::of(double v)
{
    if (!std::isfinite(v))
        return null();
    JsonValue j;
    j.kind = Kind::Double;
    j.real = v;
    return j;
}

std::optional<Arguments> parseArguments(const std::vector<std::string_view> &arguments)
{
    if (arguments.empty())
        return std::nullopt;
    Arguments result;
    const std::string_view verb = arguments.front();
    if (verb == "stream") {
        result.mode = Arguments::Mode::Stream;
        // Options may come in any order, and a repeated --debounce takes the last value.
        for (size_t i = 1; i < arguments.size(); ++i) {
            const std::string_view option = arguments[i];
            if (option == "--micros") {
                result.micros = true;
            } else if (option.starts_with("--debounce=")) {
                // 11 is the length of "--debounce=". With nothing after the sign the text is empty
                // and the whole command line is refused.
                const auto ms = wholeNumber(option.substr(11));
                if (!ms || *ms < 0 || *ms > 10000)
                    return std::nullopt;
                result.debounceMs = int(*ms);
            } else {
                return std::nullopt;
            }
        }
        return result;
    }
    if (arguments.size() != 2)
        return std::nullopt;
    const auto value = wholeNumber(arguments[1]);
    if (!value)
        return std::nullopt;
    if (verb == "send") {
        // Accepted commands are 0, 1, 2, 4 and 5.
        if (*value < 0 || *value > 5 || *value == 3)
            return std::nullopt;
        result.mode = Arguments::Mode::Send;
        result.command = int(*value);
        return result;
    }
    if (verb == "seek") {
        // The upper bound equals the clamp in toMicros, so a sought position stays in the same
        // range as a reported length.
        if (*value < 0 || *value > 9'000'000'000'000'000LL)
            return std::nullopt;
        result.mode = Arguments::Mode::Seek;
        result.positionUs = *value;
        return result;
    }
    return std::nullopt;
}

bool isPlayerName(std::string_view busName)
{
    return busName.starts_with(kMprisPrefix);
}

// The suffix is cut at the first ".instance", also for a name without the MPRIS prefix, which is
// otherwise used whole.
std::string bundleIdentifier(std::string_view busName, std::string_view desktopEntry)
{
    if (!desktopEntry.empty())
        return std::string(desktopEntry);
    std::string_view suffix = isPlayerName(busName) ? busName.substr(kMprisPrefix.size()) : busName;
    if (const size_t instance = suffix.find(".instance"); instance != std::string_view::npos)
        suffix = suffix.substr(0, instance);
    return std::string(suffix);
}

int choosePlayer(const std::vector<PlayerStatus> &players)
{
    int best = -1;
    for (int i = 0; i < int(players.size()); ++i) {
        if (best < 0) {
            best = i;
            continue;
        }
        // Both comparisons are strict, so of two equal entries the earlier index stays. With b
        // Paused, c Playing, a Playing, best moves from b to c and then to a.
        const int r = rank(players[i].playbackStatus), rb = rank(players[best].playbackStatus);
        if (r < rb || (r == rb && players[i].busName < players[best].busName))
            best = i;
    }
    return best;
}

Payload payloadFor(const PlayerState &player, bool micros)
{
    Payload payload;
    const BusValue &metadata = lookup(player.properties, "Metadata");
    const BusValue &title = metadata["xesam:title"];
    // A player with no track reports nothing worth showing.
    const std::string track = text(metadata["mpris:trackid"]);
    // A title that is present but empty still counts as a track. Without one, a real track id is
    // enough, and the title is then sent as an empty text. The empty payload returned here makes
    // diff null every key sent before.
    if (!title.isValid() && (track.empty() || track == kNoTrack))
        return payload;
    payload["title"] = JsonValue::of(text(title));
    if (std::string artist = names(metadata["xesam:artist"]); !artist.empty())
        payload["artist"] = JsonValue::of(std::move(artist));
    if (std::string album = text(metadata["xesam:album"]); !album.empty())
        payload["album"] = JsonValue::of(std::move(album));
    const bool playing = text(lookup(player.properties, "PlaybackStatus")) == "Playing";
    payload["playing"] = JsonValue::of(playing);
    payload["bundleIdentifier"] = JsonValue::of(bundleIdentifier(player.busName, player.desktopEntry));

    // MPRIS gives the length in microseconds: 215000000 becomes a duration of 215 seconds. A zero
    // or negative length leaves the key out.
    if (const auto length = number(metadata["mpris:length"]); length && *length > 0) {
        if (micros)
            payload["durationMicros"] = JsonValue::of(toMicros(*length));
        else
            payload["duration"] = JsonValue::of(*length / 1e6);
    }
    // The timestamp is written only beside a position, because it says when that position held. It
    // stays in microseconds in both modes.
    if (player.positionUs) {
        const std::int64_t position = std::max<std::int64_t>(0, *player.positionUs);
        if (micros)
            payload["elapsedTimeMicros"] = JsonValue::of(position);
        else
            payload["elapsedTime"] = JsonValue::of(double(position) / 1e6);
        payload["timestampEpochMicros"] = JsonValue::of(player.positionStampUs);
    }
    // The rate is 0 unless the player is playing. A playing one whose Rate is missing, zero or
    // negative counts as 1.
    double rate = 0;
    if (playing) {
        const auto reported = number(lookup(player.properties, "Rate"));
        rate = reported && *reported > 0 ? *reported : 1.0;
    }
    payload["playbackRate"] = JsonValue::of(rate);
    if (!player.artworkBase64.empty())
        payload["artworkData"] = JsonValue::of(player.artworkBase64);
    else if (!player.artworkUrl.empty())
        payload["artworkUrl"] = JsonValue::of(player.artworkUrl);
    return payload;
}

// With previous {album: X, title: A} and next {title: B} the result is {album: null, title: B}.
// Equal payloads give an empty map.
Payload diff(const Payload &previous, const Payload &next)
{
    Payload changes;
    for (const auto &[key, value] : next) {
        const auto it = previous.find(key);
        // The comparison covers the kind too, so Integer 1 and Double 1 differ. It relies on real
        // being finite: a NaN would never equal itself and would show up as a change every time.
        if (it == previous.end() || !(it->second == value))
            changes.emplace(key, value);
    }
    for (const auto &[key, value] : previous) {
        if (!next.contains(key))
            changes.emplace(key, JsonValue::null());
    }
    return changes;
}

std::string line(const Payload &payload, bool isDiff)
{
    std::string out = isDiff ? R"({"diff":true,"payload":{)" : R"({"diff":false,"payload":{)";
    bool first = true;
    for (const auto &[key, value] : payload) {
        if (!first)
            out += ',';
        first = false;
        appendJsonString(out, key);
        out += ':';
        appendValue(out, value);
    }
    // Line feeds inside texts are escaped, so the one added below is the only one in the output
    // and marks its end.
    out += R"(},"type":"data"})";
    out += '\n';
    return out;
}

void appendJsonString(std::string &out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character below. As unsigned it is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Texts are not parsed, so "123" gives nullopt. Integers beyond 2^53 lose their lowest digits in
// the double.
std::optional<double> number(const BusValue &value)
{
    double v = 0;
    switch (value.kind) {
    case BusValue::Kind::Signed:
        v = double(value.integer);
        break;
    case BusValue::Kind::Unsigned:
        v = double(value.unsignedInteger);
        break;
    case BusValue::Kind::Double:
        v = value.real;
        break;
    default:
        return std::nullopt;
    }
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<std::int64_t> micros(const BusValue &value)
{
    const auto v = number(value);
    return v ? std::optional<std::int64_t>(toMicros(*v)) : std::nullopt;
}

std::string text(const BusValue &value)
{
    if (value.kind == BusValue::Kind::Text || value.kind == BusValue::Kind::ObjectPath)
        return value.text;
    return {};
}

}
