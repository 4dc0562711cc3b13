/*
 * Carries out one playback command or one seek with blocking bus calls and returns an exit status.
 * Both entry points first ask the players for their status and let AdapterProtocol::choosePlayer
 * pick one. send then calls a method from a table, while seek tries an absolute move and falls
 * back to a relative one. Status 1 means no player or a failed call, and 2 a command number that
 * has no method.
 */
#include "MprisCommands.h"

#include "AdapterProtocol.h"
#include "SessionBus.h"

#include <functional>
#include <string>
#include <systemd/sd-bus.h>

namespace {
constexpr std::uint64_t kTimeoutUs = 1'500'000;
// The MPRIS placeholder for "no track"; SetPosition needs a real track, so seek skips it for this
// id.
constexpr std::string_view kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

std::string choosePlayer(sd_bus *bus)
{
    std::vector<AdapterProtocol::PlayerStatus> statuses;
    for (const std::string &name : SessionBus::playerNames(bus, kTimeoutUs)) {
        const BusValue status = SessionBus::property(bus, name, SessionBus::kPlayer, "PlaybackStatus", kTimeoutUs);
        // A player that does not answer is left out, so the index below counts statuses, not
        // names. The time limit applies per query: three silent players can take 4.5 s.
        if (status.isValid())
            statuses.push_back({name, AdapterProtocol::text(status)});
    }
    const int index = AdapterProtocol::choosePlayer(statuses);
    return index < 0 ? std::string() : statuses[size_t(index)].busName;
}

// Calls method on the player; append adds its arguments (false: they cannot be sent).
bool call(sd_bus *bus, const std::string &player, const char *method,
          const std::function<bool(sd_bus_message *)> &append = {})
{
    // Both start as null, which unref accepts, so one clean-up serves every way out. The chain
    // stops at the first failure, and nothing is sent when append returns false.
    sd_bus_message *message = nullptr;
    sd_bus_message *reply = nullptr;
    const bool ok =
        sd_bus_message_new_method_call(bus, &message, player.c_str(), SessionBus::kPath, SessionBus::kPlayer, method)
            >= 0
        && (!append || append(message)) && sd_bus_call(bus, message, kTimeoutUs, nullptr, &reply) >= 0;
    sd_bus_message_unref(reply);
    sd_bus_message_unref(message);
    return ok;
}
}

namespace MprisCommands {

int send(sd_bus *bus, int command)
{
    // The command number is the index. Slot 3 has no method and is refused like a number out of
    // range.
    static const char *const methods[] = {"Play", "Pause", "PlayPause", nullptr, "Next", "Previous"};
    if (command < 0 || command > 5 || !methods[command])
        return 2;
    const std::string player = choosePlayer(bus);
    if (player.empty())
        return 1;
    return call(bus, player, methods[command]) ? 0 : 1;
}

int seek(sd_bus *bus, std::int64_t positionUs)
{
    const std::string player = choosePlayer(bus);
    if (player.empty())
        return 1;
    const BusValue metadata = SessionBus::property(bus, player, SessionBus::kPlayer, "Metadata", kTimeoutUs);
    // Missing metadata or a missing id gives empty text here, which leads to the relative move.
    const std::string track = AdapterProtocol::text(metadata["mpris:trackid"]);
    // sd-bus refuses a track id that is not a valid object path; then the relative way is left.
    if (!track.empty() && track != kNoTrack && call(bus, player, "SetPosition", [&](sd_bus_message *m) {
            return sd_bus_message_append(m, "ox", track.c_str(), positionUs) >= 0;
        }))
        return 0;
    // Without a usable track id, move by the difference from where the player is.
    const auto position =
        AdapterProtocol::micros(SessionBus::property(bus, player, SessionBus::kPlayer, "Position", kTimeoutUs));
    if (!position)
        return 1;
    // Negative when moving back: from 60,000,000 µs to a target of 10,000,000 the offset is
    // -50,000,000.
    const std::int64_t offset = positionUs - *position;
    return call(bus, player, "Seek", [&](sd_bus_message *m) { return sd_bus_message_append(m, "x", offset) >= 0; }) ? 0
                                                                                                                    : 1;
}

}
