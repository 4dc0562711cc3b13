#include "X11KeyGrabber.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {
constexpr quint32 KeysymNumLock = 0xff7f;
constexpr quint32 KeysymAltL = 0xffe9;
constexpr quint32 KeysymSuperL = 0xffeb;
constexpr quint16 RelevantModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2
                                      | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

std::vector<quint8> keycodesOf(xcb_key_symbols_t *symbols, quint32 keysym)
{
    std::vector<quint8> codes;
    xcb_keycode_t *list = xcb_key_symbols_get_keycode(symbols, keysym);
    for (xcb_keycode_t *code = list; code && *code != XCB_NO_SYMBOL; ++code) {
        if (std::find(codes.begin(), codes.end(), *code) == codes.end())
            codes.push_back(*code);
    }
    std::free(list);
    return codes;
}
}

X11KeyGrabber::X11KeyGrabber()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    m_symbols = xcb_key_symbols_alloc(m_connection);
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it))
        m_roots.push_back(it.data->root);
    m_numLockMask = modifierMaskOf(KeysymNumLock, XCB_MOD_MASK_2);
    m_altMask = modifierMaskOf(KeysymAltL, XCB_MOD_MASK_1);
    m_superMask = modifierMaskOf(KeysymSuperL, XCB_MOD_MASK_4);
    // Qt listens to XKB on this connection; its map notices tell us when keys move.
    const char xkb[] = "XKEYBOARD";
    if (xcb_query_extension_reply_t *reply =
            xcb_query_extension_reply(m_connection, xcb_query_extension(m_connection, sizeof xkb - 1, xkb), nullptr)) {
        if (reply->present)
            m_xkbFirstEvent = reply->first_event;
        std::free(reply);
    }
    qGuiApp->installNativeEventFilter(this);
}

X11KeyGrabber::~X11KeyGrabber()
{
    if (!m_connection)
        return;
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    for (const Held &held : m_held)
        release(held);
    xcb_flush(m_connection);
    xcb_key_symbols_free(m_symbols);
}

// The modifier bit a key is mapped to (Num Lock and Alt are not the same bit everywhere).
quint16 X11KeyGrabber::modifierMaskOf(quint32 keysym, quint16 fallback) const
{
    const std::vector<quint8> codes = keycodesOf(m_symbols, keysym);
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!reply)
        return fallback;
    quint16 mask = 0;
    const xcb_keycode_t *map = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = map[modifier * perModifier + i];
            if (code && std::find(codes.begin(), codes.end(), code) != codes.end()) {
                mask = quint16(1u << modifier);
                break;
            }
        }
    }
    std::free(reply);
    return mask ? mask : fallback;
}

quint16 X11KeyGrabber::maskFor(unsigned modifiers) const
{
    quint16 mask = 0;
    if (modifiers & Shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Alt)
        mask |= m_altMask;
    if (modifiers & Super)
        mask |= m_superMask;
    return mask;
}

// A passive grab matches the modifier state exactly, so Caps Lock and Num Lock each need their
// own grab, and both together one more.
std::vector<quint16> X11KeyGrabber::lockVariants() const
{
    return {0, XCB_MOD_MASK_LOCK, m_numLockMask, quint16(XCB_MOD_MASK_LOCK | m_numLockMask)};
}

int X11KeyGrabber::grab(int id, quint32 keysym, unsigned modifiers)
{
    if (!m_connection)
        return NoDisplay;
    ungrab(id);
    const Wanted wanted{id, keysym, modifiers};
    m_wanted.push_back(wanted);
    const int status = claim(wanted);
    xcb_flush(m_connection);
    return status;
}

// Grabs every lock variant on every key that types the symbol; on failure none stays grabbed.
int X11KeyGrabber::claim(const Wanted &wanted)
{
    Held held{wanted.id, keycodesOf(m_symbols, wanted.keysym), maskFor(wanted.modifiers)};
    if (held.keycodes.empty())
        return NoSuchKey;

    std::vector<xcb_void_cookie_t> cookies;
    for (quint32 root : m_roots) {
        for (quint8 code : held.keycodes) {
            for (quint16 variant : lockVariants()) {
                ++m_grabRequests;
                cookies.push_back(xcb_grab_key_checked(m_connection, 0, root, held.mask | variant, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
    }
    int status = 0;
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            if (!status)
                status = error->error_code;
            std::free(error);
        }
    }
    if (status) {
        // Half a combination would fire with some lock states and not others.
        release(held);
        return status;
    }
    m_held.push_back(std::move(held));
    return 0;
}

void X11KeyGrabber::release(const Held &held)
{
    for (quint32 root : m_roots) {
        for (quint8 code : held.keycodes) {
            for (quint16 variant : lockVariants()) {
                ++m_grabRequests;
                xcb_ungrab_key(m_connection, code, root, held.mask | variant);
            }
        }
    }
}

void X11KeyGrabber::ungrab(int id)
{
    std::erase_if(m_wanted, [id](const Wanted &w) { return w.id == id; });
    auto it = std::find_if(m_held.begin(), m_held.end(), [id](const Held &h) { return h.id == id; });
    if (it == m_held.end())
        return;
    release(*it);
    for (quint8 code : it->keycodes)
        m_down.erase(code);
    m_held.erase(it);
    xcb_flush(m_connection);
}

std::vector<quint8> X11KeyGrabber::keycodesFor(int id) const
{
    for (const Held &held : m_held) {
        if (held.id == id)
            return held.keycodes;
    }
    return {};
}

void X11KeyGrabber::keyboardMapChanged()
{
    // One change arrives as several notices; reload once, after them.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QMetaObject::invokeMethod(
        &m_context, [this] { reloadKeyboardMap(); }, Qt::QueuedConnection);
}

// The symbols may sit on other keys now (another layout, a remapped key): claim the keys that
// type them today.
void X11KeyGrabber::reloadKeyboardMap()
{
    m_reloadPending = false;
    ++m_reloads;
    const quint16 heldNumLock = m_numLockMask;
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    const quint16 numLock = modifierMaskOf(KeysymNumLock, XCB_MOD_MASK_2);
    m_altMask = modifierMaskOf(KeysymAltL, XCB_MOD_MASK_1);
    m_superMask = modifierMaskOf(KeysymSuperL, XCB_MOD_MASK_4);

    // Most notices change nothing we hold (the server sends one whenever typing moves to another
    // keyboard): keep those grabs, for between letting go and grabbing again a press of the
    // combination would reach the focused window instead.
    bool unchanged = numLock == heldNumLock && m_held.size() == m_wanted.size();
    for (const Wanted &wanted : m_wanted) {
        if (!unchanged)
            break;
        const auto held = std::find_if(m_held.begin(), m_held.end(), [&](const Held &h) { return h.id == wanted.id; });
        unchanged = held != m_held.end() && held->mask == maskFor(wanted.modifiers)
                    && held->keycodes == keycodesOf(m_symbols, wanted.keysym);
    }
    if (unchanged)
        return;

    m_numLockMask = heldNumLock; // released with the lock masks they were made with
    for (const Held &held : m_held)
        release(held);
    m_numLockMask = numLock;
    m_held.clear();
    m_down.clear();
    for (const Wanted &wanted : m_wanted)
        claim(wanted);
    xcb_flush(m_connection);
}

bool X11KeyGrabber::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Map notices matter while anything is wanted, held or not: a symbol that left the map
    // comes back with a later one.
    if (eventType != "xcb_generic_event_t" || m_wanted.empty())
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & 0x7f;
    // XKB's own event code is followed by its kind: 0 new keyboard, 1 map changed.
    const quint8 xkbKind = reinterpret_cast<const quint8 *>(event)[1];
    if ((type == XCB_MAPPING_NOTIFY) || (m_xkbFirstEvent && type == m_xkbFirstEvent && xkbKind <= 1)) {
        keyboardMapChanged();
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    if (std::find(m_roots.begin(), m_roots.end(), key->event) == m_roots.end())
        return false;
    const quint16 state = key->state & RelevantModifiers & ~m_numLockMask;
    if (type == XCB_KEY_RELEASE)
        return m_down.erase(key->detail) > 0;
    for (const Held &held : m_held) {
        if (held.mask != state
            || std::find(held.keycodes.begin(), held.keycodes.end(), key->detail) == held.keycodes.end())
            continue;
        // With detectable auto-repeat a held key sends presses without releases.
        if (m_down.insert(key->detail).second && onPressed)
            onPressed(held.id, key->time);
        return true;
    }
    return false;
}
