#pragma once

#include "BusValue.h"

#include <optional>
#include <string>
#include <vector>

typedef struct sd_bus sd_bus;
typedef struct sd_bus_message sd_bus_message;

// The few sd-bus operations stream and commands share.
namespace SessionBus {
inline constexpr const char *kDBus = "org.freedesktop.DBus";
inline constexpr const char *kDBusPath = "/org/freedesktop/DBus";
inline constexpr const char *kPath = "/org/mpris/MediaPlayer2";
inline constexpr const char *kRoot = "org.mpris.MediaPlayer2";
inline constexpr const char *kPlayer = "org.mpris.MediaPlayer2.Player";
inline constexpr const char *kProperties = "org.freedesktop.DBus.Properties";

// The next complete value of message as a BusValue (variants unwrapped); an invalid value when
// the message ends there or cannot be read.
BusValue read(sd_bus_message *message);
// An a{sv} (or any string-keyed dictionary) at the message's position; empty when it is not one.
BusMap readMap(sd_bus_message *message);
// A method reply (not an error, not a time-out).
bool isReply(sd_bus_message *message);

// Blocking calls for the short command runs.
std::vector<std::string> playerNames(sd_bus *bus, std::uint64_t timeoutUs);
// One property; invalid on any error.
BusValue property(sd_bus *bus, const std::string &service, const char *interface, const char *name,
                  std::uint64_t timeoutUs);
}
