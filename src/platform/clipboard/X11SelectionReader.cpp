#include "X11SelectionReader.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <iterator>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace {
struct Free {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

struct Connection {
    xcb_connection_t *c;
    explicit Connection(const QByteArray &display, int *screen)
        : c(xcb_connect(display.isEmpty() ? nullptr : display.constData(), screen))
    {
    }
    ~Connection() { xcb_disconnect(c); }
};

// The next event `wanted` accepts, or nothing once the owner stayed silent for the time-out
// (or the connection broke). Other events are dropped.
template <typename Wanted>
Owned<xcb_generic_event_t> waitFor(xcb_connection_t *c, Wanted wanted, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            Owned<xcb_generic_event_t> owned(event);
            if (wanted(owned.get()))
                return owned;
        }
        if (xcb_connection_has_error(c))
            return nullptr;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
}

int typeOf(const xcb_generic_event_t *event)
{
    return event->response_type & ~0x80;
}
}

X11SelectionReader::Result X11SelectionReader::read(const QByteArray &display, const QByteArray &selection,
                                                    const QByteArray &target, qsizetype maxBytes, int idleTimeoutMs,
                                                    Overflow overflow)
{
    int screenNumber = 0;
    Connection connection(display, &screenNumber);
    xcb_connection_t *c = connection.c;
    if (xcb_connection_has_error(c))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // Asked at once, answered in one round trip (each one costs more the busier the server).
    const QByteArray names[] = {selection, target, QByteArrayLiteral("HALYN_SELECTION"), QByteArrayLiteral("INCR")};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(names[i].size()), names[i].constData());
    xcb_atom_t atoms[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i) {
        Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
    }
    const auto [selectionAtom, targetAtom, property, incr] = atoms;
    if (!selectionAtom || !targetAtom || !property || !incr)
        return {};

    xcb_convert_selection(c, window, selectionAtom, targetAtom, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    const auto notify = waitFor(c, [&](const xcb_generic_event_t *e) {
        return typeOf(e) == XCB_SELECTION_NOTIFY
            && reinterpret_cast<const xcb_selection_notify_event_t *>(e)->requestor == window;
    }, idleTimeoutMs);
    if (!notify || reinterpret_cast<const xcb_selection_notify_event_t *>(notify.get())->property == XCB_ATOM_NONE)
        return {};

    // A whole value (in 32-bit units), one more unit than allowed, so a larger one shows as a rest.
    const uint32_t units = uint32_t(std::min<qsizetype>(maxBytes / 4 + 2, UINT32_MAX / 4));
    auto readProperty = [&]() -> Owned<xcb_get_property_reply_t> {
        // Deleting the property tells an incremental owner to send its next piece.
        return Owned<xcb_get_property_reply_t>(xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, units), nullptr));
    };
    const auto tooLarge = [&](QByteArray bytes, const char *more, qsizetype length) -> Result {
        if (overflow == Overflow::refuse)
            return {{}, true};
        bytes.append(more, std::max<qsizetype>(0, std::min(length, maxBytes - bytes.size())));
        return {bytes, true};
    };
    const auto first = readProperty();
    if (!first)
        return {};
    if (first->type != incr) {
        const auto *value = static_cast<const char *>(xcb_get_property_value(first.get()));
        const int length = xcb_get_property_value_length(first.get());
        if (first->bytes_after > 0 || length > maxBytes)
            return tooLarge({}, value, length);
        return {QByteArray(value, length), false};
    }

    // Incremental: each new value of the property is the next piece; an empty one ends it.
    QByteArray bytes;
    for (;;) {
        const auto event = waitFor(c, [&](const xcb_generic_event_t *e) {
            if (typeOf(e) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
            return p->window == window && p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
        }, idleTimeoutMs);
        if (!event)
            return {};
        const auto piece = readProperty();
        if (!piece)
            return {};
        const auto *value = static_cast<const char *>(xcb_get_property_value(piece.get()));
        const int length = xcb_get_property_value_length(piece.get());
        if (length == 0 && piece->bytes_after == 0)
            return {bytes, false};
        // Cut short: the owner's transfer is left unfinished; it gives up when this window goes.
        if (piece->bytes_after > 0 || bytes.size() + length > maxBytes)
            return tooLarge(std::move(bytes), value, length);
        bytes.append(value, length);
    }
}
