#include "X11ForeignWindows.h"
#include "X11Connection.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {
// How deep below the top-level window a lookup searches for the client.
constexpr int maximumDepth = 25;

std::vector<uint32_t> cardinals(xcb_connection_t *c, uint32_t window, const char *name, uint32_t type, uint32_t length)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, X11Connection::atom(name), type, 0, length), nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

bool isOurs(xcb_connection_t *c, uint32_t window)
{
    for (QWindow *each : QGuiApplication::allWindows()) {
        if (each->handle() && uint32_t(each->winId()) == window)
            return true;
    }
    const std::vector<uint32_t> pid = cardinals(c, window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1);
    return !pid.empty() && pid[0] == uint32_t(getpid());
}

// left, right, top, bottom in device pixels; zeros for an undecorated window.
std::vector<uint32_t> frameExtents(xcb_connection_t *c, uint32_t window)
{
    std::vector<uint32_t> extents = cardinals(c, window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
    // Any client may write this property; a border wider than a large screen is not one.
    constexpr uint32_t widest = 8192;
    if (extents.size() != 4 || std::any_of(extents.begin(), extents.end(), [](uint32_t e) { return e > widest; }))
        extents.assign(4, 0);
    return extents;
}

int device(double logical)
{
    return int(std::lround(logical * X11Connection::pixelRatio()));
}
}

std::unique_ptr<ForeignWindows> ForeignWindows::create()
{
    if (X11Connection::connection())
        return std::make_unique<X11ForeignWindows>();
    return std::make_unique<UnavailableForeignWindows>();
}

std::optional<ForeignWindows::Id> X11ForeignWindows::windowAt(QPointF point) const
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t root = X11Connection::rootWindow();
    if (!c || !root)
        return std::nullopt;
    // The top-level window that holds the point is the window manager's frame (or an
    // undecorated client); the client is the window inside it that carries WM_STATE. The point
    // may lie on the frame's title bar, outside the client, so the frame's windows are searched
    // level by level rather than along the point.
    xcb_translate_coordinates_reply_t *top = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, root, root, int16_t(device(point.x())), int16_t(device(point.y()))), nullptr);
    const uint32_t frame = top ? top->child : XCB_NONE;
    free(top);
    if (frame == XCB_NONE)
        return std::nullopt;
    const uint32_t wmState = X11Connection::atom("WM_STATE");
    std::vector<uint32_t> level{frame};
    for (int depth = 0; depth < maximumDepth && !level.empty(); ++depth) {
        // One round trip per level: every request of the level goes out before a reply is read.
        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (uint32_t window : level) {
            states.push_back(xcb_get_property(c, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            trees.push_back(xcb_query_tree(c, window));
        }
        std::optional<uint32_t> client;
        std::vector<uint32_t> next;
        for (size_t i = 0; i < level.size(); ++i) {
            xcb_get_property_reply_t *state = xcb_get_property_reply(c, states[i], nullptr);
            if (!client && state && state->type != XCB_NONE)
                client = level[i];
            free(state);
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, trees[i], nullptr);
            if (tree) {
                const uint32_t *children = xcb_query_tree_children(tree);
                next.insert(next.end(), children, children + xcb_query_tree_children_length(tree));
            }
            free(tree);
        }
        if (client)
            return isOurs(c, *client) ? std::nullopt : std::optional<Id>(*client);
        level = std::move(next);
    }
    return std::nullopt;
}

std::optional<QPointF> X11ForeignWindows::position(Id window) const
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t root = X11Connection::rootWindow();
    if (!c || !root)
        return std::nullopt;
    xcb_translate_coordinates_reply_t *origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (!origin)
        return std::nullopt; // gone
    const int x = origin->dst_x;
    const int y = origin->dst_y;
    free(origin);
    const std::vector<uint32_t> extents = frameExtents(c, window);
    return X11Connection::toLogical(x - int(extents[0]), y - int(extents[2]));
}

void X11ForeignWindows::place(Id window, const QRect &frame)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return;
    const std::vector<uint32_t> extents = frameExtents(c, window);
    const int width = std::max(1, device(frame.width()) - int(extents[0] + extents[1]));
    const int height = std::max(1, device(frame.height()) - int(extents[2] + extents[3]));
    // Source 2: the request comes from a tool acting for the user, not from the application.
    constexpr uint32_t fromUser = 2;
    constexpr uint32_t remove = 0;
    X11Connection::sendRootMessage(window, "_NET_WM_STATE",
                                   {remove, X11Connection::atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                    X11Connection::atom("_NET_WM_STATE_MAXIMIZED_HORZ"), fromUser, 0});
    // North-west gravity puts the frame's outer top-left corner on (x, y); x, y, width and
    // height are all given.
    constexpr uint32_t northWest = 1;
    constexpr uint32_t allFields = 0xF << 8;
    X11Connection::sendRootMessage(window, "_NET_MOVERESIZE_WINDOW",
                                   {northWest | allFields | (fromUser << 12), uint32_t(device(frame.x())),
                                    uint32_t(device(frame.y())), uint32_t(width), uint32_t(height)});
    xcb_flush(c);
}

QRectF X11ForeignWindows::visibleFrame(const QRectF &screenFrame) const
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t root = X11Connection::rootWindow();
    if (!c || !root)
        return screenFrame;
    const std::vector<uint32_t> current = cardinals(c, root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, 1);
    const std::vector<uint32_t> areas = cardinals(c, root, "_NET_WORKAREA", XCB_ATOM_CARDINAL, 4 * 64);
    const size_t desktop = current.empty() ? 0 : current[0];
    if (areas.size() < 4 * (desktop + 1))
        return screenFrame;
    const uint32_t *a = &areas[4 * desktop];
    // One work area spans every screen; each screen keeps its own part of it.
    const QRectF visible =
        X11Connection::toLogical(int(a[0]), int(a[1]), int(a[2]), int(a[3])).intersected(screenFrame);
    return visible.isEmpty() ? screenFrame : visible;
}
