#pragma once

#include "StartupAnnouncer.h"

// Startup notification on the root window (_NET_STARTUP_INFO messages), over Qt's X connection;
// unavailable without one (Wayland, offscreen).
class X11StartupAnnouncer final : public StartupAnnouncer {
public:
    bool available() const override;
    void announce(const QByteArray &id, const QString &name) override;
    void end(const QByteArray &id) override;
};
