/*
 * Asks the X server for the window manager's list of windows and reports the bounds of those a
 * user can see. The factory picks this way when there is a connection, and otherwise an
 * implementation that answers with an empty list. A query makes two passes: the first sends the
 * requests and keeps their cookies, the second collects the replies in the same order, filters and
 * converts them. The result keeps the list's order, which for the stacking property runs from
 * bottom to top.
 */
#include "X11WindowList.h"
#include "X11Connection.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {
// The value _NET_WM_DESKTOP holds for a window shown on all desktops.
constexpr uint32_t allDesktops = 0xFFFFFFFF;

// Takes the reply to a request() cookie, waiting if it is not there yet. A failed request, a
// missing property or one of another type gives an empty vector, so callers test for that before
// reading element 0.
std::vector<uint32_t> readCardinals(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

xcb_get_property_cookie_t request(xcb_connection_t *c, uint32_t window, const char *name, uint32_t type,
                                  uint32_t length = 1024)
{
    // The length counts 32-bit units, not bytes: 4096 leaves room for 4096 window ids.
    return xcb_get_property(c, 0, window, X11Connection::atom(name), type, 0, length);
}

bool contains(const std::vector<uint32_t> &values, uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}
}

std::unique_ptr<WindowList> WindowList::create()
{
    if (X11Connection::connection())
        return std::make_unique<X11WindowList>();
    return std::make_unique<UnavailableWindowList>();
}

QList<OnScreenWindow> X11WindowList::onScreenWindows() const
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t root = X11Connection::rootWindow();
    if (!c || !root)
        return {};

    std::vector<uint32_t> clients =
        readCardinals(c, request(c, root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, 4096));
    if (clients.empty())
        clients = readCardinals(c, request(c, root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, 4096));
    const std::vector<uint32_t> desktop =
        readCardinals(c, request(c, root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, 1));

    QSet<uint32_t> ours;
    for (QWindow *window : QGuiApplication::allWindows()) {
        // winId() would create the native window of a QWindow that has none yet.
        if (window->handle())
            ours.insert(uint32_t(window->winId()));
    }
    // Catches windows of this process that Qt does not list, provided they carry _NET_WM_PID.
    const uint32_t ourPid = uint32_t(getpid());

    // Every request goes out before the first reply is read: one round trip for the lot.
    struct Pending {
        uint32_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t type, state, desktop, pid;
    };
    std::vector<Pending> pending;
    pending.reserve(clients.size());
    for (uint32_t window : clients) {
        if (ours.contains(window))
            continue;
        // The geometry's own x and y are relative to the parent, often the window manager's frame,
        // so the window's corner 0,0 is translated to the root instead.
        pending.push_back({window, xcb_get_window_attributes(c, window), xcb_get_geometry(c, window),
                           xcb_translate_coordinates(c, window, root, 0, 0),
                           request(c, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32),
                           request(c, window, "_NET_WM_STATE", XCB_ATOM_ATOM, 32),
                           request(c, window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, 1),
                           request(c, window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1)});
    }

    const uint32_t typeDesktop = X11Connection::atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const uint32_t typeDock = X11Connection::atom("_NET_WM_WINDOW_TYPE_DOCK");
    const uint32_t stateHidden = X11Connection::atom("_NET_WM_STATE_HIDDEN");

    QList<OnScreenWindow> result;
    for (const Pending &p : pending) {
        // All seven replies are taken before anything is decided, since an uncollected one would
        // stay queued in the connection. A window closed since the list was read gives null
        // replies here and fails the test below.
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(c, p.attributes, nullptr);
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, p.geometry, nullptr);
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(c, p.origin, nullptr);
        const std::vector<uint32_t> types = readCardinals(c, p.type);
        const std::vector<uint32_t> states = readCardinals(c, p.state);
        const std::vector<uint32_t> onDesktop = readCardinals(c, p.desktop);
        const std::vector<uint32_t> pid = readCardinals(c, p.pid);

        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // With desktop 1 current, a window on 0 is dropped and one on 1 is kept. If either
        // property is absent, the window counts as being on this desktop.
        const bool onCurrentDesktop =
            onDesktop.empty() || desktop.empty() || onDesktop[0] == allDesktops || onDesktop[0] == desktop[0];
        const bool mine = !pid.empty() && pid[0] == ourPid;
        if (viewable && onCurrentDesktop && !mine && !contains(states, stateHidden) && geometry && origin) {
            OnScreenWindow window;
            window.bounds = X11Connection::toLogical(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            window.ordinary = !contains(types, typeDesktop) && !contains(types, typeDock);
            result.append(window);
        }
        free(attributes);
        free(geometry);
        free(origin);
    }
    return result;
}
