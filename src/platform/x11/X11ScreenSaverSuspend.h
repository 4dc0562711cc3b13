#pragma once

#include "ScreenSaverSuspend.h"

#include <optional>

struct xcb_connection_t;

// The X server's screen saver suspended through MIT-SCREEN-SAVER 1.1 (as video players hold it):
// no blanking and, on Xorg, no DPMS power-down while held. A suspension belongs to the
// connection: the server ends it when the connection closes, so a crash never leaves the screen
// awake. Without an X connection, or on a server without the extension, nothing is suspended.
class X11ScreenSaverSuspend final : public ScreenSaverSuspend {
public:
    // `connection`: the application's when null (none where the platform is not X11).
    explicit X11ScreenSaverSuspend(xcb_connection_t *connection = nullptr);
    ~X11ScreenSaverSuspend() override;

    bool suspend() override;
    void resume() override;

private:
    // Whether the server offers Suspend (1.1 or later), asked once.
    bool usable();

    xcb_connection_t *m_connection;
    std::optional<bool> m_usable;
    bool m_suspended = false;
};
