#pragma once

#include "AdapterProtocol.h"
#include "ArtworkLoader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

// Follows every MPRIS player on the bus and writes the now-playing state of the chosen one as
// JSON lines: a full line first, then full lines when the chosen player changes and diff lines
// otherwise. MPRIS does not signal the position, so it is read once per change, after the
// debounce, and never polled.
class MprisStream {
public:
    // write returns false once the reader is gone; then readerGone is called.
    using Writer = std::function<bool(std::string_view)>;
    MprisStream(sd_bus *bus, sd_event *loop, bool micros, int debounceMs, Writer write,
                std::function<void()> readerGone);
    ~MprisStream();
    MprisStream(const MprisStream &) = delete;
    MprisStream &operator=(const MprisStream &) = delete;

    // False when the bus refuses the subscriptions.
    bool start();

private:
    struct Player {
        AdapterProtocol::PlayerState state;
        std::string owner;
        bool ready = false; // its properties have arrived
        bool positionStale = true; // something changed since the position was read
        std::uint64_t serial = 0; // which appearance of the name; late replies for another are dropped
    };
    struct Call; // an asynchronous call on its way

    static int onNameOwnerChanged(sd_bus_message *message, void *self, sd_bus_error *);
    static int onPropertiesChanged(sd_bus_message *message, void *self, sd_bus_error *);
    static int onSeeked(sd_bus_message *message, void *self, sd_bus_error *);
    static int onReply(sd_bus_message *message, void *call, sd_bus_error *);
    static int onDebounce(sd_event_source *, std::uint64_t, void *self);

    void listed(sd_bus_message *reply);
    void addPlayer(const std::string &busName, const std::string &owner);
    void readProperties(const std::string &busName, const char *interface);
    void propertiesRead(Call &call, sd_bus_message *reply);
    void positionRead(Call &call, sd_bus_message *reply);
    void changed(const std::string &busName, bool positionStale);
    void startDebounce();
    bool debouncing() const;
    void flush();
    void readPosition(const std::string &busName);
    void write();
    std::string chosen() const;
    std::vector<std::string> namesOwnedBy(std::string_view owner) const;
    bool send(sd_bus_message *call, Call *context);
    static std::int64_t nowMicros();

    sd_bus *m_bus;
    sd_event *m_loop;
    bool m_micros;
    std::uint64_t m_debounceUs;
    Writer m_write;
    std::function<void()> m_readerGone;
    sd_event_source *m_debounce = nullptr;
    ArtworkLoader m_artwork;
    std::map<std::string, Player, std::less<>> m_players; // by bus name
    AdapterProtocol::Payload m_last;
    std::string m_lastPlayer;
    bool m_wroteAny = false;
    bool m_readingPosition = false;
    bool m_listed = false;
    std::uint64_t m_serial = 0;
};
