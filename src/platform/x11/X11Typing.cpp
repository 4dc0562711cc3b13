/*
 * Finds and activates client windows through root window properties, and types keys through XTEST.
 * The window half reads its lists with rootWindows() on the application's connection. The key half
 * opens a connection in its constructor and sends nothing unless the extension was found there.
 * press() and release() each look the key up through codeOf(), send their events with fake() and
 * flush them together.
 */
#include "X11Typing.h"

#include "X11Connection.h"

#include <QGuiApplication>
#include <limits>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {
// Reads a window list from the root. No connection, atom or reply gives nullopt; a property that
// is not set comes back with format 0 and gives an empty list.
std::optional<QList<quint32>> rootWindows(const char *property)
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t atom = X11Connection::atom(property);
    if (!c || !atom)
        return std::nullopt;
    // The length counts 32-bit units, so at most 4096 windows are read.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, X11Connection::rootWindow(), atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (!reply)
        return std::nullopt;
    QList<quint32> windows;
    if (reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes are 3 windows.
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            windows.append(data[i]);
    }
    free(reply);
    return windows;
}

// The keysym for a key, 0 for one not listed, which codeOf() takes as not typeable. Digits are
// consecutive in both sets, so Qt::Key_7 gives 0x30 + 7 = 0x37.
constexpr xcb_keysym_t keysymOf(Qt::Key key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x30 + (key - Qt::Key_0); // XK_0 .. XK_9
    switch (key) {
    case Qt::Key_Space:
        return 0x20; // XK_space
    case Qt::Key_Return:
        return 0xff0d; // XK_Return
    case Qt::Key_Right:
        return 0xff53; // XK_Right
    case Qt::Key_Shift:
        return 0xffe1; // XK_Shift_L
    default:
        return 0;
    }
}
}

QList<ClientWindow> X11TerminalWindows::clientWindows() const
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t pidAtom = X11Connection::atom("_NET_WM_PID");
    const auto windows = rootWindows("_NET_CLIENT_LIST");
    if (!c || !pidAtom || !windows)
        return {};
    // Every request first, then the replies: one round trip for the whole list.
    QList<xcb_get_property_cookie_t> cookies;
    for (quint32 w : *windows)
        cookies.append(xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1));
    QList<ClientWindow> list;
    // Cookies were appended in window order, so index i names the same window in both lists.
    for (int i = 0; i < cookies.size(); ++i) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookies.at(i), nullptr);
        // A window closed since the list was read yields no reply, and one without the property
        // fails the format test; both are left out.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
            const uint32_t pid = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
            // A larger value would turn negative in the qint32.
            if (pid > 0 && pid <= uint32_t(std::numeric_limits<qint32>::max()))
                list.append({windows->at(i), qint32(pid)});
        }
        free(reply);
    }
    return list;
}

std::optional<quint32> X11TerminalWindows::activeWindow() const
{
    const auto windows = rootWindows("_NET_ACTIVE_WINDOW");
    // A first entry of 0 is no window, so it counts as none active.
    if (!windows || windows->isEmpty() || windows->first() == 0)
        return std::nullopt;
    return windows->first();
}

void X11TerminalWindows::activate(quint32 window)
{
    // Source 2: a request on the user's behalf (a pager), which window managers honour.
    X11Connection::sendRootMessage(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
}

XTestKeySender::XTestKeySender()
{
    // Only in an X11 session: under Wayland an X server may exist (XWayland), but its keys
    // reach X clients only.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, so it stays in m_connection for the
    // destructor to disconnect.
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    m_available = xtest && xtest->present;
}

XTestKeySender::~XTestKeySender()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::optional<XTestKeySender::Code> XTestKeySender::codeOf(Qt::Key key)
{
    const xcb_keysym_t wanted = keysymOf(key);
    if (!m_available || !wanted)
        return std::nullopt;
    // The map is read afresh for each key, so a layout switched meanwhile is followed.
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    if (!symbols)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    std::optional<Code> found;
    // The unshifted column is searched over all keycodes before the shifted one, so Shift is used
    // only when no key gives the symbol without it. Where 1 sits above another symbol, the first
    // pass finds nothing and the second returns that key with shift set.
    for (int column = 0; column < 2 && !found; ++column) {
        for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
            if (xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(code), column) == wanted) {
                found = Code{quint8(code), column == 1};
                break;
            }
        }
    }
    xcb_key_symbols_free(symbols);
    return found;
}

void XTestKeySender::fake(quint8 type, quint8 keycode)
{
    // In a fake key event the time is a delay, so XCB_CURRENT_TIME, which is 0, means at once; the
    // root and coordinates matter only for motion.
    xcb_test_fake_input(m_connection, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

bool XTestKeySender::press(Qt::Key key)
{
    const auto code = codeOf(key);
    if (!code)
        return false;
    // Shift must be down before the key for the shifted symbol to come out.
    if (code->shift) {
        const auto shift = codeOf(Qt::Key_Shift);
        if (shift)
            fake(XCB_KEY_PRESS, shift->keycode);
    }
    fake(XCB_KEY_PRESS, code->keycode);
    xcb_flush(m_connection);
    return true;
}

bool XTestKeySender::release(Qt::Key key)
{
    const auto code = codeOf(key);
    if (!code)
        return false;
    // The reverse of press(): the key goes up while Shift is still held.
    fake(XCB_KEY_RELEASE, code->keycode);
    if (code->shift) {
        if (const auto shift = codeOf(Qt::Key_Shift))
            fake(XCB_KEY_RELEASE, shift->keycode);
    }
    xcb_flush(m_connection);
    return true;
}
