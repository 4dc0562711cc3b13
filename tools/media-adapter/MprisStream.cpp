/*
 * Follows every media player on the session bus and writes a line whenever the state of the chosen
 * one changes. start subscribes to signals and asks for the present names; each player found is
 * then read with GetAll. Signals and replies update m_players and call changed, which opens a
 * debounce window. When it ends, flush reads a stale position first or goes straight to write.
 * Everything runs in callbacks of one event loop, so the shared state needs no lock, but players
 * can vanish between a request and its reply.
 */
#include "MprisStream.h"

#include "ArtworkUrls.h"
#include "SessionBus.h"

#include <chrono>
#include <ctime>
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

namespace {
constexpr std::uint64_t kCallTimeoutUs = 2'000'000;
// The debounce fires within a millisecond of its time (sd-event's default slack is 250 ms).
constexpr std::uint64_t kTimerAccuracyUs = 1000;
}

// What a reply needs to find its way back. It names the player instead of pointing to it, because
// the entry may be erased while the call is under way.
struct MprisStream::Call {
    enum class What { List, GetAll, Position };
    MprisStream *stream;
    What what;
    std::string busName;
    // Not owned; the calls here pass constants from SessionBus.
    const char *interface = nullptr;
    // The player's serial when the call was sent; a different one on arrival marks the reply as
    // outdated.
    std::uint64_t serial = 0;
};

MprisStream::MprisStream(sd_bus *bus, sd_event *loop, bool micros, int debounceMs, Writer write,
                         std::function<void()> readerGone)
    : m_bus(bus),
      m_loop(loop),
      m_micros(micros),
      m_debounceUs(std::uint64_t(debounceMs) * 1000),
      m_write(std::move(write)),
      m_readerGone(std::move(readerGone))
{}

MprisStream::~MprisStream()
{
    // The timer holds a raw pointer to this object and must not fire after it is gone.
    sd_event_source_disable_unref(m_debounce);
}

bool MprisStream::start()
{
    // Created once and switched off straight away; startDebounce later re-arms the same source.
    if (sd_event_add_time_relative(m_loop, &m_debounce, CLOCK_MONOTONIC, m_debounceUs, kTimerAccuracyUs, onDebounce,
                                   this)
            < 0
        || sd_event_source_set_enabled(m_debounce, SD_EVENT_OFF) < 0)
        return false;
    // Name changes of players only: the bus has many other names coming and going.
    const bool subscribed =
        sd_bus_add_match_async(m_bus, nullptr,
                               "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                               "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                               "arg0namespace='org.mpris.MediaPlayer2'",
                               onNameOwnerChanged, nullptr, this)
            >= 0
        && sd_bus_add_match_async(m_bus, nullptr,
                                  "type='signal',path='/org/mpris/MediaPlayer2',"
                                  "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'",
                                  onPropertiesChanged, nullptr, this)
               >= 0
        && sd_bus_add_match_async(m_bus, nullptr,
                                  "type='signal',path='/org/mpris/MediaPlayer2',"
                                  "interface='org.mpris.MediaPlayer2.Player',member='Seeked'",
                                  onSeeked, nullptr, this)
               >= 0;
    if (!subscribed)
        return false;
    // Sent after the subscriptions on the same connection, so no player falls in between.
    sd_bus_message *list = nullptr;
    if (sd_bus_message_new_method_call(m_bus, &list, SessionBus::kDBus, SessionBus::kDBusPath, SessionBus::kDBus,
                                       "ListNames")
        < 0)
        return false;
    return send(list, new Call{this, Call::What::List, {}, nullptr, 0});
}

// Takes over both arguments, on failure too: the message is released and the context deleted, so
// callers must not touch either afterwards.
bool MprisStream::send(sd_bus_message *call, Call *context)
{
    sd_bus_slot *slot = nullptr;
    const int r = sd_bus_call_async(m_bus, &slot, call, onReply, context, kCallTimeoutUs);
    sd_bus_message_unref(call);
    if (r < 0) {
        delete context;
        return false;
    }
    // The bus owns the call from here and lets its context go with it: after the reply, or
    // when the bus closes with the reply still on its way.
    sd_bus_slot_set_destroy_callback(slot, [](void *data) { delete static_cast<Call *>(data); });
    // Floating ties the slot to the bus, so dropping our reference does not cancel the call.
    sd_bus_slot_set_floating(slot, 1);
    sd_bus_slot_unref(slot);
    return true;
}

// Errors and time-outs arrive here as messages too, which is why the handlers test isReply. The
// context is freed by the slot's destroy callback, not here.
int MprisStream::onReply(sd_bus_message *message, void *data, sd_bus_error *)
{
    Call *call = static_cast<Call *>(data);
    switch (call->what) {
    case Call::What::List:
        call->stream->listed(message);
        break;
    case Call::What::GetAll:
        call->stream->propertiesRead(*call, message);
        break;
    case Call::What::Position:
        call->stream->positionRead(*call, message);
        break;
    }
    return 0;
}

void MprisStream::listed(sd_bus_message *reply)
{
    // Set even when the listing failed, since changed opens no window before it.
    m_listed = true;
    if (SessionBus::isReply(reply)) {
        const BusValue names = SessionBus::read(reply);
        for (const std::string &name : names.texts) {
            // A player already added by a name signal keeps its entry and the calls it has
            // started.
            if (AdapterProtocol::isPlayerName(name) && !m_players.contains(name))
                addPlayer(name, {});
        }
    }
    // The first line of a run comes even when nothing plays.
    startDebounce();
}

int MprisStream::onNameOwnerChanged(sd_bus_message *message, void *data, sd_bus_error *)
{
    auto *self = static_cast<MprisStream *>(data);
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || !AdapterProtocol::isPlayerName(name))
        return 0;
    // A name passing straight from one owner to another has both fields set: the old entry goes
    // first, then a fresh one is read. A vanished player calls changed with no name, as there is
    // no entry left to mark.
    if (*oldOwner && self->m_players.erase(name) > 0)
        self->changed({}, false);
    if (*newOwner)
        self->addPlayer(name, newOwner);
    return 0;
}

// owner is empty for names from the listing; the first reply fills it in.
void MprisStream::addPlayer(const std::string &busName, const std::string &owner)
{
    Player &player = m_players[busName];
    player = Player{};
    player.state.busName = busName;
    player.owner = owner;
    // Tells apart two lives of one name. If it leaves with serial 3 and returns with 4, a late
    // reply to the first life no longer matches and is ignored.
    player.serial = ++m_serial;
    readProperties(busName, SessionBus::kPlayer);
    readProperties(busName, SessionBus::kRoot);
}

void MprisStream::readProperties(const std::string &busName, const char *interface)
{
    sd_bus_message *call = nullptr;
    if (sd_bus_message_new_method_call(m_bus, &call, busName.c_str(), SessionBus::kPath, SessionBus::kProperties,
                                       "GetAll")
        < 0)
        return;
    if (sd_bus_message_append(call, "s", interface) < 0) {
        sd_bus_message_unref(call);
        return;
    }
    // busName must already be in m_players, because operator[] would add an empty player. A failed
    // send needs no handling here; send has freed everything.
    send(call, new Call{this, Call::What::GetAll, busName, interface, m_players[busName].serial});
}

void MprisStream::propertiesRead(Call &call, sd_bus_message *reply)
{
    const auto it = m_players.find(call.busName);
    // Dropped when the player has gone, has been replaced, or answered with an error.
    if (it == m_players.end() || it->second.serial != call.serial || !SessionBus::isReply(reply))
        return;
    Player &player = it->second;
    // Signals carry the sender's unique connection name, not the well-known one, so it is learned
    // from the reply for later matching.
    if (player.owner.empty()) {
        if (const char *sender = sd_bus_message_get_sender(reply))
            player.owner = sender;
    }
    BusMap properties = SessionBus::readMap(reply);
    // The root interface supplies only the desktop entry and does not make the player ready.
    if (std::string_view(call.interface) == SessionBus::kRoot) {
        player.state.desktopEntry = AdapterProtocol::text(lookup(properties, "DesktopEntry"));
        changed(call.busName, false);
        return;
    }
    // Replaces the whole map, so properties the player no longer reports disappear.
    player.state.properties = std::move(properties);
    // From now on chosen considers this player.
    player.ready = true;
    // The position came with this reply, so it is stamped now and needs no separate read.
    if (const auto position = AdapterProtocol::micros(lookup(player.state.properties, "Position"))) {
        player.state.positionUs = *position;
        player.state.positionStampUs = nowMicros();
        player.positionStale = false;
    }
    changed(call.busName, false);
}

// One connection can own several player names, so a signal may concern more than one entry.
std::vector<std::string> MprisStream::namesOwnedBy(std::string_view owner) const
{
    std::vector<std::string> names;
    for (const auto &[name, player] : m_players) {
        if (player.owner == owner)
            names.push_back(name);
    }
    return names;
}

int MprisStream::onPropertiesChanged(sd_bus_message *message, void *data, sd_bus_error *)
{
    auto *self = static_cast<MprisStream *>(data);
    const char *interface = nullptr;
    const char *sender = sd_bus_message_get_sender(message);
    if (!sender || sd_bus_message_read(message, "s", &interface) < 0)
        return 0;
    const std::string_view which = interface;
    if (which != SessionBus::kRoot && which != SessionBus::kPlayer)
        return 0;
    // The message body is read in order: interface name, changed values, then the names of
    // invalidated properties.
    const BusMap changes = SessionBus::readMap(message);
    const BusValue invalidated = SessionBus::read(message);
    const bool anyInvalidated = !invalidated.texts.empty();
    for (const std::string &name : self->namesOwnedBy(sender)) {
        Player &player = self->m_players[name];
        if (which == SessionBus::kRoot) {
            if (changes.contains("DesktopEntry")) {
                player.state.desktopEntry = AdapterProtocol::text(lookup(changes, "DesktopEntry"));
                self->changed(name, false);
            }
            continue;
        }
        // Merges into the known properties; those not mentioned keep their values.
        for (const auto &[key, value] : changes)
            player.state.properties.insert_or_assign(key, value);
        // Invalidated names come without values, so the interface is read again in full.
        if (anyInvalidated)
            self->readProperties(name, SessionBus::kPlayer);
        // Volume alone moves nothing the line carries.
        if (changes.size() == 1 && changes.contains("Volume") && !anyInvalidated)
            continue;
        // The stored position may no longer fit after a change of track or status, and players do
        // not announce Position here, so it is marked for reading.
        self->changed(name, true);
    }
    return 0;
}

int MprisStream::onSeeked(sd_bus_message *message, void *data, sd_bus_error *)
{
    auto *self = static_cast<MprisStream *>(data);
    const char *sender = sd_bus_message_get_sender(message);
    const auto position = AdapterProtocol::micros(SessionBus::read(message));
    if (!sender || !position)
        return 0;
    // The signal brings the new position itself, so it is stored and stamped without asking the
    // player.
    for (const std::string &name : self->namesOwnedBy(sender)) {
        Player &player = self->m_players[name];
        player.state.positionUs = *position;
        player.state.positionStampUs = nowMicros();
        player.positionStale = false;
        self->changed(name, false);
    }
    return 0;
}

// An empty busName means that a player has left. With a name, the player must exist, as operator[]
// would otherwise create it.
void MprisStream::changed(const std::string &busName, bool positionStale)
{
    if (!busName.empty() && positionStale)
        m_players[busName].positionStale = true;
    // Coalesce: the first change starts the window, later ones ride along.
    if (m_listed && !debouncing())
        startDebounce();
}

void MprisStream::startDebounce()
{
    // The time is set before enabling; the old deadline has passed and would fire at once. With a
    // 50 ms window, changes at 0, 20 and 40 ms share one flush at 50 ms.
    sd_event_source_set_time_relative(m_debounce, m_debounceUs);
    sd_event_source_set_enabled(m_debounce, SD_EVENT_ONESHOT);
}

// A one-shot source is switched off as it fires, so a change made during flush can open a new
// window.
bool MprisStream::debouncing() const
{
    int state = SD_EVENT_OFF;
    sd_event_source_get_enabled(m_debounce, &state);
    return state != SD_EVENT_OFF;
}

int MprisStream::onDebounce(sd_event_source *, std::uint64_t, void *data)
{
    static_cast<MprisStream *>(data)->flush();
    return 0;
}

std::string MprisStream::chosen() const
{
    std::vector<AdapterProtocol::PlayerStatus> statuses;
    for (const auto &[name, player] : m_players) {
        // Players whose properties have not arrived yet are passed over. The index below therefore
        // refers to statuses, not to m_players.
        if (player.ready)
            statuses.push_back({name, AdapterProtocol::text(lookup(player.state.properties, "PlaybackStatus"))});
    }
    const int index = AdapterProtocol::choosePlayer(statuses);
    return index < 0 ? std::string() : statuses[size_t(index)].busName;
}

void MprisStream::flush()
{
    if (m_readingPosition)
        return; // the reply writes, and starts another window if more changed meanwhile
    const std::string name = chosen();
    // Only the chosen player's position is fetched; others stay marked until they are chosen.
    if (!name.empty() && m_players[name].positionStale) {
        readPosition(name);
        return;
    }
    write();
}

void MprisStream::readPosition(const std::string &busName)
{
    sd_bus_message *call = nullptr;
    if (sd_bus_message_new_method_call(m_bus, &call, busName.c_str(), SessionBus::kPath, SessionBus::kProperties, "Get")
        < 0)
        return;
    if (sd_bus_message_append(call, "ss", SessionBus::kPlayer, "Position") < 0) {
        sd_bus_message_unref(call);
        return;
    }
    // Set only if the call went out, because flush holds back while it is true and only
    // positionRead clears it. If sending fails, the line is written with the position already
    // known.
    m_readingPosition = send(call, new Call{this, Call::What::Position, busName, nullptr, m_players[busName].serial});
    if (!m_readingPosition)
        write();
}

void MprisStream::positionRead(Call &call, sd_bus_message *reply)
{
    // Cleared before any check, so a player that left during the read cannot block later flushes.
    m_readingPosition = false;
    if (const auto it = m_players.find(call.busName); it != m_players.end() && it->second.serial == call.serial) {
        // A player that cannot tell its position (an error, or no reply) has none.
        Player &player = it->second;
        player.state.positionUs =
            SessionBus::isReply(reply) ? AdapterProtocol::micros(SessionBus::read(reply)) : std::nullopt;
        // Stamped even when there is no position, and the mark is removed, so a player that cannot
        // answer is not asked again until its next change.
        player.state.positionStampUs = nowMicros();
        player.positionStale = false;
    }
    write();
    // Changes that came while the position was on its way get a window of their own.
    const std::string now = chosen();
    if (!now.empty() && m_players[now].positionStale)
        startDebounce();
}

void MprisStream::write()
{
    const std::string name = chosen();
    // Stays at its defaults when no player is chosen, which is how the end of playback reaches the
    // reader.
    AdapterProtocol::Payload payload;
    if (!name.empty()) {
        Player &player = m_players[name];
        const BusValue &metadata = lookup(player.state.properties, "Metadata");
        const std::string artUrl = AdapterProtocol::text(metadata["mpris:artUrl"]);
        // Both fields are set on each write, so artwork of an earlier track does not linger. A web
        // address has no Base64 here and is passed on as text.
        player.state.artworkBase64 = m_artwork.artwork(artUrl);
        player.state.artworkUrl = ArtworkUrls::isWebAddress(artUrl) ? artUrl : std::string();
        payload = AdapterProtocol::payloadFor(player.state, m_micros);
    }
    std::string line;
    // The first line and every change of player carry the full payload, because a difference makes
    // sense only against the same player's last line.
    if (!m_wroteAny || name != m_lastPlayer) {
        line = AdapterProtocol::line(payload, false);
    } else {
        const AdapterProtocol::Payload changes = AdapterProtocol::diff(m_last, payload);
        // Nothing the line carries has changed, for example when a property outside the payload
        // was updated.
        if (changes.empty())
            return;
        line = AdapterProtocol::line(changes, true);
    }
    m_wroteAny = true;
    // Keeps the full payload, not the difference, so the next comparison sees the complete state.
    m_last = std::move(payload);
    m_lastPlayer = name;
    if (!m_write(line) && m_readerGone)
        m_readerGone();
}

// Wall-clock time since the epoch, used only to stamp positions; the debounce timer runs on the
// monotonic clock instead.
std::int64_t MprisStream::nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
