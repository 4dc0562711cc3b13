/*
 * Sends the X server's Suspend request and its undoing. Both requests are paired through
 * m_suspended, so a second suspend() or a resume() with nothing held sends nothing, and the
 * destructor can resume unconditionally. The first suspend() settles through usable() whether the
 * request may be sent at all, and that answer is kept.
 */
#include "X11ScreenSaverSuspend.h"

#include "X11Connection.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

X11ScreenSaverSuspend::X11ScreenSaverSuspend(xcb_connection_t *connection)
    : m_connection(connection ? connection : X11Connection::connection())
{
    // The extension's presence is asked now, so the first suspend finds the answer there.
    if (m_connection)
        xcb_prefetch_extension_data(m_connection, &xcb_screensaver_id);
}

X11ScreenSaverSuspend::~X11ScreenSaverSuspend()
{
    resume();
}

bool X11ScreenSaverSuspend::usable()
{
    if (m_usable)
        return *m_usable;
    // Stored before the checks, so each early return below leaves a remembered no.
    m_usable = false;
    if (!m_connection || xcb_connection_has_error(m_connection))
        return false;
    // A request of an extension the server lacks would close the connection: asked first.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return false;
    xcb_screensaver_query_version_reply_t *version =
        xcb_screensaver_query_version_reply(m_connection, xcb_screensaver_query_version(m_connection, 1, 1), nullptr);
    if (!version)
        return false;
    // 1.0 fails, while 1.1 and 2.0 pass.
    m_usable =
        version->server_major_version > 1 || (version->server_major_version == 1 && version->server_minor_version >= 1);
    std::free(version);
    return *m_usable;
}

bool X11ScreenSaverSuspend::suspend()
{
    if (m_suspended)
        return true;
    if (!usable())
        return false;
    xcb_screensaver_suspend(m_connection, 1);
    // xcb only queues the request; unflushed, it could wait in the buffer.
    xcb_flush(m_connection);
    m_suspended = true;
    return true;
}

void X11ScreenSaverSuspend::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    xcb_screensaver_suspend(m_connection, 0);
    xcb_flush(m_connection);
}
