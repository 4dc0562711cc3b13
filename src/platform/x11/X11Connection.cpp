/*
 * Wraps the xcb connection that Qt already holds, so the rest of the X11 code shares it instead of
 * opening its own. Apart from screenOf(), which takes any connection, the functions that talk to
 * the server ask connection() anew on each call and do nothing or return 0 without one. The atom
 * cache is the only state kept here. Calls that wait for a reply, such as an uncached atom(),
 * block for a round trip.
 */
#include "X11Connection.h"

#include <QGuiApplication>
#include <QHash>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb.h>

namespace {
QNativeInterface::QX11Application *x11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}
}

xcb_screen_t *X11Connection::screenOf(xcb_connection_t *c, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // A number that is negative or past the last screen runs the loop out and gives null.
    for (int i = 0; it.rem; ++i, xcb_screen_next(&it)) {
        if (i == number)
            return it.data;
    }
    return nullptr;
}

xcb_connection_t *X11Connection::connection()
{
    auto *native = x11();
    return native ? native->connection() : nullptr;
}

int X11Connection::screenNumber()
{
    // Qt opens the display's default screen; DISPLAY=":0.1" style names pick another.
    const QByteArray display = qgetenv("DISPLAY");
    // The dot counts only after the last colon: ":0.1" gives screen 1, while in "a.b:0" the dot
    // belongs to the host and the result is 0.
    const int dot = display.lastIndexOf('.');
    const int colon = display.lastIndexOf(':');
    if (dot > colon && colon >= 0)
        return display.mid(dot + 1).toInt();
    return 0;
}

uint32_t X11Connection::rootWindow()
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    xcb_screen_t *screen = screenOf(c, screenNumber());
    return screen ? screen->root : 0;
}

uint32_t X11Connection::atom(const QByteArray &name)
{
    // The cache has no lock, so calls must stay on one thread.
    static QHash<QByteArray, uint32_t> cache;
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    // The 0 asks the server to create a missing name, so a property can be watched before anyone
    // has set it.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const uint32_t value = reply ? reply->atom : 0;
    free(reply);
    // A failed request is not remembered, so the next call asks again.
    if (value)
        cache.insert(name, value);
    return value;
}

double X11Connection::pixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPointF X11Connection::toLogical(int x, int y)
{
    const double r = pixelRatio();
    return {x / r, y / r};
}

QRectF X11Connection::toLogical(int x, int y, int width, int height)
{
    const double r = pixelRatio();
    return {x / r, y / r, width / r, height / r};
}

void X11Connection::addRootEventMask(uint32_t bits)
{
    xcb_connection_t *c = connection();
    const uint32_t root = rootWindow();
    if (!c || !root)
        return;
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    const uint32_t current = attributes ? attributes->your_event_mask : 0;
    free(attributes);
    if ((current & bits) == bits)
        return;
    // Setting the mask replaces this client's whole selection on the root, so the bits already
    // held are merged in.
    const uint32_t mask = current | bits;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

void X11Connection::sendRootMessage(uint32_t window, const char *type, std::initializer_list<uint32_t> data)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    uint32_t words[5] = {};
    uint32_t count = 0;
    for (uint32_t value : data) {
        // A client message carries five 32-bit words; further values are dropped.
        if (count == 5)
            break;
        words[count++] = value;
    }
    // The length is in bytes, not words.
    xcb_ewmh_send_client_message(c, window, rootWindow(), atom(type), count * sizeof(uint32_t), words);
    // Sent now: the caller may wait for the window manager's answer without a turn of Qt's loop.
    xcb_flush(c);
}
