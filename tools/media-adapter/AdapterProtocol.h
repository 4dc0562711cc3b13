#pragma once

#include "BusValue.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pure half of halyn-media-adapter: what it prints and whom it talks to, decided without
// a bus so the rules can be tested alone. No Qt here: the program starts with what every run
// needs and nothing more.
namespace AdapterProtocol {

// Base64 artwork stays well below the reader's 16,000,000-byte line limit.
constexpr std::int64_t kMaxArtworkBytes = 4 * 1024 * 1024;
constexpr std::string_view kMprisPrefix = "org.mpris.MediaPlayer2.";

struct Arguments {
    enum class Mode { Stream, Send, Seek };
    Mode mode = Mode::Stream;
    bool micros = false;
    int debounceMs = 0;
    int command = 0; // send
    std::int64_t positionUs = 0; // seek
};
// Nullopt for anything the protocol does not know (the caller exits with status 2).
std::optional<Arguments> parseArguments(const std::vector<std::string_view> &arguments);

// The player's desktop-entry id: its own DesktopEntry property, else its bus-name suffix
// without an ".instance…" part (org.mpris.MediaPlayer2.firefox.instance_1_42 → firefox).
std::string bundleIdentifier(std::string_view busName, std::string_view desktopEntry);
bool isPlayerName(std::string_view busName);

// The one rule stream and commands share: a playing player first, then a paused one, then
// any other; ties by bus name. Returns an index into players, or -1 when the list is empty.
struct PlayerStatus {
    std::string busName;
    std::string playbackStatus; // "Playing", "Paused", "Stopped"
};
int choosePlayer(const std::vector<PlayerStatus> &players);

// A player as the stream last saw it.
struct PlayerState {
    std::string busName;
    std::string desktopEntry;
    BusMap properties; // the org.mpris.MediaPlayer2.Player properties
    std::optional<std::int64_t> positionUs;
    std::int64_t positionStampUs = 0; // wall clock, µs since 1970, when positionUs was valid
    std::string artworkBase64; // empty when the player's artwork is unknown or unusable
    std::string artworkUrl; // an http(s) address the program fetches; empty for any other
};

// A payload value: the line carries only flat values.
struct JsonValue {
    enum class Kind { Null, Bool, Integer, Double, Text };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    double real = 0; // always finite
    std::string text;

    static JsonValue null() { return {}; }
    static JsonValue of(bool v)
    {
        JsonValue j;
        j.kind = Kind::Bool;
        j.boolean = v;
        return j;
    }
    static JsonValue of(std::int64_t v)
    {
        JsonValue j;
        j.kind = Kind::Integer;
        j.integer = v;
        return j;
    }
    // A value that is not finite becomes null: JSON has no spelling for it.
    static JsonValue of(double v);
    static JsonValue of(std::string v)
    {
        JsonValue j;
        j.kind = Kind::Text;
        j.text = std::move(v);
        return j;
    }
    bool operator==(const JsonValue &) const = default;
};
// Sorted by key, so a line is the same bytes for the same state.
using Payload = std::map<std::string, JsonValue, std::less<>>;

// The now-playing payload of one player (empty: nothing plays).
Payload payloadFor(const PlayerState &player, bool micros);

// The keys of `next` that differ from `previous`, with null for keys `next` lacks.
Payload diff(const Payload &previous, const Payload &next);
// One output line, ended by a line feed.
std::string line(const Payload &payload, bool isDiff);
// text as a JSON string literal (quotes included); text is UTF-8, as D-Bus guarantees.
void appendJsonString(std::string &out, std::string_view text);

// A finite number read from a D-Bus value of any numeric type; nullopt otherwise.
std::optional<double> number(const BusValue &value);
// The same as whole microseconds, clamped to a range any arithmetic on it survives.
std::optional<std::int64_t> micros(const BusValue &value);
// A text or object path; empty for anything else.
std::string text(const BusValue &value);

}
