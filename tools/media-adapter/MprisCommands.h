#pragma once

#include <QDBusConnection>

// The short command runs: find the player the stream would show and drive it. Each returns
// the process exit status (0 when the player accepted the call).
namespace MprisCommands {
int send(QDBusConnection &bus, int command);
int seek(QDBusConnection &bus, qint64 positionUs);
}
