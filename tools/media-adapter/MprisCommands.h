#pragma once

#include <cstdint>

typedef struct sd_bus sd_bus;

// The short command runs: find the player the stream would show and drive it. Each returns
// the process exit status (0 when the player accepted the call).
namespace MprisCommands {
int send(sd_bus *bus, int command);
int seek(sd_bus *bus, std::int64_t positionUs);
}
