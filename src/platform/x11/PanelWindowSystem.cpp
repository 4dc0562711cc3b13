#include "PanelWindowSystem.h"
#include "X11Connection.h"
#include "X11PanelWindowSystem.h"

#include <QWindow>

std::unique_ptr<PanelWindowSystem> PanelWindowSystem::create()
{
    if (X11Connection::connection())
        return std::make_unique<X11PanelWindowSystem>();
    return std::make_unique<QtPanelWindowSystem>();
}

namespace {
constexpr Qt::WindowFlags panelFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                       | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
}

bool PanelWindowSystem::holdsFocus(const QWindow &window) const
{
    return window.isActive();
}

void QtPanelWindowSystem::prepare(QWindow &window)
{
    window.setFlags(panelFlags);
}

void QtPanelWindowSystem::setInputRegion(QWindow &window, const QRegion &region)
{
    // Wayland takes a window's mask as its input region; an empty mask would be none at all.
    window.setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

void QtPanelWindowSystem::takeFocus(QWindow &window, quint32)
{
    window.setFlag(Qt::WindowDoesNotAcceptFocus, false);
    window.requestActivate();
}

void QtPanelWindowSystem::releaseFocus(QWindow &window)
{
    window.setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

// ---- X11

#include <QCoreApplication>
#include <algorithm>
#include <utility>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {
constexpr uint32_t allDesktops = 0xFFFFFFFF;
constexpr uint32_t netWmStateAdd = 1;
constexpr uint32_t sourcePager = 2;

// The 32-bit values of a property of the root window (at most `count`).
std::vector<uint32_t> rootValues(const char *name, uint32_t type, uint32_t count)
{
    xcb_connection_t *c = X11Connection::connection();
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, X11Connection::rootWindow(), X11Connection::atom(name), type, 0, count), nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

uint32_t activeWindow()
{
    const std::vector<uint32_t> window = rootValues("_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
    return window.empty() ? 0 : window.front();
}

uint32_t inputFocus()
{
    xcb_connection_t *c = X11Connection::connection();
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const uint32_t focus = reply ? reply->focus : XCB_NONE;
    free(reply);
    return focus;
}

std::vector<xcb_rectangle_t> rectangles(const QRegion &region, double ratio)
{
    std::vector<xcb_rectangle_t> result;
    for (const QRect &r : region) {
        const QRect scaled(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                           QPoint(qRound((r.right() + 1) * ratio) - 1, qRound((r.bottom() + 1) * ratio) - 1));
        result.push_back(
            {int16_t(scaled.x()), int16_t(scaled.y()), uint16_t(scaled.width()), uint16_t(scaled.height())});
    }
    return result;
}
}

X11PanelWindowSystem::X11PanelWindowSystem(QObject *parent) : PanelWindowSystem(parent)
{
    xcb_connection_t *c = X11Connection::connection();
    m_cmSelection = X11Connection::atom("_NET_WM_CM_S" + QByteArray::number(X11Connection::screenNumber()));
    m_netSupported = X11Connection::atom("_NET_SUPPORTED");
    // A window manager that starts, stops or changes what it does rewrites _NET_SUPPORTED.
    X11Connection::addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        xcb_xfixes_query_version_reply_t *version =
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr);
        free(version);
        m_xfixesEventBase = xfixes->first_event;
        // Hear about a compositor starting or stopping instead of asking again and again.
        xcb_xfixes_select_selection_input(c, X11Connection::rootWindow(), m_cmSelection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c);
    }
    m_composited = readComposited();
}

X11PanelWindowSystem::~X11PanelWindowSystem()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11PanelWindowSystem::windowManagerActivates()
{
    if (!m_windowManagerActivates) {
        ++m_supportedReads;
        const std::vector<uint32_t> supported = rootValues("_NET_SUPPORTED", XCB_ATOM_ATOM, 1024);
        m_windowManagerActivates =
            std::find(supported.begin(), supported.end(), X11Connection::atom("_NET_ACTIVE_WINDOW")) != supported.end();
    }
    return *m_windowManagerActivates;
}

bool X11PanelWindowSystem::readComposited() const
{
    xcb_connection_t *c = X11Connection::connection();
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_cmSelection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
}

bool X11PanelWindowSystem::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
        if (notify->atom == m_netSupported && notify->window == X11Connection::rootWindow())
            m_windowManagerActivates.reset();
        return false;
    }
    if (!m_xfixesEventBase || (event->response_type & 0x7f) != m_xfixesEventBase + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    auto *notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
    if (notify->selection != m_cmSelection)
        return false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const bool composited = readComposited();
            if (composited == m_composited)
                return;
            m_composited = composited;
            Q_EMIT compositingChanged();
        },
        Qt::QueuedConnection);
    return false;
}

void X11PanelWindowSystem::prepare(QWindow &window)
{
    window.setFlags(panelFlags);
    window.create();
    // Set before mapping, the window manager reads them when it first manages the window;
    // Qt keeps states it does not manage itself when it adds its own.
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t id = uint32_t(window.winId());
    const uint32_t states[] = {
        X11Connection::atom("_NET_WM_STATE_STICKY"), X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR"),
        X11Connection::atom("_NET_WM_STATE_SKIP_PAGER"), X11Connection::atom("_NET_WM_STATE_ABOVE")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11Connection::atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4,
                        states);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11Connection::atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    xcb_flush(c);
}

void X11PanelWindowSystem::shown(QWindow &window)
{
    window.raise();
    // A window manager that mapped the window before reading the hints learns them now.
    const uint32_t id = uint32_t(window.winId());
    X11Connection::sendRootMessage(id, "_NET_WM_DESKTOP", {allDesktops, sourcePager});
    X11Connection::sendRootMessage(id, "_NET_WM_STATE",
                                   {netWmStateAdd, X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                    X11Connection::atom("_NET_WM_STATE_SKIP_PAGER"), sourcePager});
    X11Connection::sendRootMessage(id, "_NET_WM_STATE",
                                   {netWmStateAdd, X11Connection::atom("_NET_WM_STATE_STICKY"),
                                    X11Connection::atom("_NET_WM_STATE_ABOVE"), sourcePager});
    xcb_flush(X11Connection::connection());
}

void X11PanelWindowSystem::setInputRegion(QWindow &window, const QRegion &region)
{
    xcb_connection_t *c = X11Connection::connection();
    const std::vector<xcb_rectangle_t> rects = rectangles(region, window.devicePixelRatio());
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, uint32_t(window.winId()),
                         0, 0, uint32_t(rects.size()), rects.data());
    xcb_flush(c);
}

void X11PanelWindowSystem::setDrawnRegion(QWindow &window, const QRegion &region)
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t id = uint32_t(window.winId());
    if (m_composited) {
        // Unshaped: the compositor blends the transparent rest.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
    } else {
        // Set here rather than through QWindow::setMask, which takes an empty region for
        // "unshaped": an empty list of rectangles is an empty shape, so a notch that draws
        // nothing (the hidden style) shows not one pixel.
        const std::vector<xcb_rectangle_t> rects = rectangles(region, window.devicePixelRatio());
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             uint32_t(rects.size()), rects.data());
    }
    xcb_flush(c);
}

void X11PanelWindowSystem::takeFocus(QWindow &window, quint32 time)
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t id = uint32_t(window.winId());
    window.setFlag(Qt::WindowDoesNotAcceptFocus, false);
    window.raise();
    // Asked for as the user's own action, with the time of the input that asked: Qt's request
    // carries the last time its own connection saw, older than the hot key's press (the grab
    // takes that event before Qt does), and a window manager refuses an activation older than
    // the user's last input elsewhere.
    if (windowManagerActivates()) {
        const uint32_t active = activeWindow();
        if (active != id)
            m_previousActive = active;
        X11Connection::sendRootMessage(id, "_NET_ACTIVE_WINDOW", {sourcePager, time, active});
    } else {
        // Nobody else gives the keyboard back on close, so remember who had it.
        const uint32_t focused = inputFocus();
        if (focused != id)
            m_previousFocus = focused;
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, time);
    }
    xcb_flush(c);
}

void X11PanelWindowSystem::releaseFocus(QWindow &window)
{
    window.setFlag(Qt::WindowDoesNotAcceptFocus, true);
    const uint32_t id = uint32_t(window.winId());
    const uint32_t previousActive = std::exchange(m_previousActive, 0);
    const std::optional<uint32_t> previousFocus = std::exchange(m_previousFocus, std::nullopt);
    xcb_connection_t *c = X11Connection::connection();
    if (previousActive) {
        if (activeWindow() == id) {
            X11Connection::sendRootMessage(previousActive, "_NET_ACTIVE_WINDOW", {sourcePager, XCB_CURRENT_TIME, 0});
            xcb_flush(c);
        }
    } else if (previousFocus && !windowManagerActivates() && inputFocus() == id) {
        // A window that went (or was unmapped) meanwhile cannot take it: the pointer's window then does.
        const bool toWindow = *previousFocus != XCB_NONE && *previousFocus != XCB_INPUT_FOCUS_POINTER_ROOT;
        xcb_generic_error_t *error =
            toWindow ? xcb_request_check(
                c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, *previousFocus, XCB_CURRENT_TIME))
                     : nullptr;
        if (!toWindow || error)
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        free(error);
        xcb_flush(c);
    }
}
