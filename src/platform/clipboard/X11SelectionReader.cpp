#include "X11SelectionReader.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace {
struct Free {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

struct Connection {
    xcb_connection_t *c;
    explicit Connection(const QByteArray &display, int *screen)
        : c(xcb_connect(display.isEmpty() ? nullptr : display.constData(), screen))
    {}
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

// Where a transfer's bytes go: a QByteArray for small values, a TransferBuffer for pictures.
struct ArraySink {
    QByteArray &bytes;
    bool reserve(qsizetype size)
    {
        bytes.reserve(size);
        return true;
    }
    bool append(QByteArrayView piece)
    {
        bytes.append(piece);
        return true;
    }
    qsizetype size() const { return bytes.size(); }
};

struct BufferSink {
    TransferBuffer &buffer;
    bool reserve(qsizetype size) { return buffer.reserve(size); }
    bool append(QByteArrayView piece) { return buffer.append(piece); }
    qsizetype size() const { return buffer.size(); }
};

// A property's value is fetched in pieces of this many 32-bit units (64 KiB): below malloc's
// smallest threshold for mapping a block on its own, so the replies reuse heap memory instead of
// faulting in fresh pages; a few are asked ahead, so the round trips overlap.
constexpr uint32_t pieceUnits = 16 * 1024;
constexpr qsizetype pieceBytes = qsizetype(pieceUnits) * 4;
constexpr uint32_t piecesAhead = 4;

enum class Outcome { done, failed, silent, tooLarge, incremental };

struct Reader {
    xcb_connection_t *c;
    xcb_window_t window;
    xcb_atom_t property;
    xcb_atom_t incr;
    qsizetype maxBytes;
    X11SelectionReader::Overflow overflow;

    xcb_get_property_cookie_t ask(uint32_t piece) const
    {
        return xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, piece * pieceUnits, pieceUnits);
    }

    // Appends the property's value to `sink`, never past maxBytes in all, and deletes the
    // property (which asks an incremental owner for its next piece). `length` is the value's
    // length; an INCR value is not appended (incremental, with the owner's announced size).
    template <typename Sink>
    Outcome readValue(Sink &sink, qsizetype *length, qsizetype *announced = nullptr)
    {
        const auto finish = [&](Outcome outcome) {
            xcb_delete_property(c, window, property);
            xcb_flush(c);
            return outcome;
        };
        Owned<xcb_get_property_reply_t> first(xcb_get_property_reply(c, ask(0), nullptr));
        if (!first)
            return finish(Outcome::failed);
        const auto *firstValue = static_cast<const char *>(xcb_get_property_value(first.get()));
        const qsizetype firstLength = xcb_get_property_value_length(first.get());
        if (first->type == incr) {
            if (announced && firstLength >= 4) {
                quint32 size = 0;
                std::memcpy(&size, firstValue, 4);
                *announced = qsizetype(size);
            }
            return finish(Outcome::incremental);
        }
        const qsizetype total = firstLength + qsizetype(first->bytes_after);
        *length = total;
        const qsizetype room = maxBytes - sink.size();
        if (total > room && overflow == X11SelectionReader::Overflow::refuse)
            return finish(Outcome::tooLarge);
        const qsizetype wanted = std::min(total, room);
        if (!sink.reserve(sink.size() + wanted)
            || !sink.append(QByteArrayView(firstValue, std::min(firstLength, wanted))))
            return finish(Outcome::failed);
        first.reset();

        // The rest, with a few requests always under way.
        const uint32_t pieces = uint32_t((wanted + pieceBytes - 1) / pieceBytes);
        xcb_get_property_cookie_t cookies[piecesAhead];
        uint32_t asked = 1;
        qsizetype left = wanted - std::min(firstLength, wanted);
        bool ok = true;
        for (uint32_t piece = 1; piece < pieces; ++piece) {
            for (; asked < pieces && asked < piece + piecesAhead; ++asked)
                cookies[asked % piecesAhead] = ask(asked);
            Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookies[piece % piecesAhead], nullptr));
            if (ok && reply) {
                const qsizetype length = std::min<qsizetype>(xcb_get_property_value_length(reply.get()), left);
                ok =
                    sink.append(QByteArrayView(static_cast<const char *>(xcb_get_property_value(reply.get())), length));
                left -= length;
            } else {
                ok = false;
            }
        }
        if (!ok || left > 0)
            return finish(Outcome::failed);
        return finish(total > room ? Outcome::tooLarge : Outcome::done);
    }
};

// The whole transfer into `sink`: nothing (failed), all of it, or too large (then, when cut,
// the first maxBytes bytes stay in the sink).
template <typename Sink>
Outcome transfer(const QByteArray &display, const QByteArray &selection, const QByteArray &target, qsizetype maxBytes,
                 int idleTimeoutMs, X11SelectionReader::Overflow overflow, Sink &sink)
{
    int screenNumber = 0;
    Connection connection(display, &screenNumber);
    xcb_connection_t *c = connection.c;
    if (xcb_connection_has_error(c))
        return Outcome::failed;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return Outcome::failed;

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // Asked at once, answered in one round trip (each one costs more the busier the server).
    const QByteArray names[] = {selection, target, QByteArrayLiteral("HALYN_SELECTION"), QByteArrayLiteral("INCR")};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(names[i].size()), names[i].constData());
    xcb_atom_t atoms[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i) {
        Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    const auto [selectionAtom, targetAtom, property, incr] = atoms;
    if (!selectionAtom || !targetAtom || !property || !incr)
        return Outcome::failed;

    xcb_convert_selection(c, window, selectionAtom, targetAtom, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    const auto notify = waitFor(
        c,
        [&](const xcb_generic_event_t *e) {
            return typeOf(e) == XCB_SELECTION_NOTIFY
                   && reinterpret_cast<const xcb_selection_notify_event_t *>(e)->requestor == window;
        },
        idleTimeoutMs);
    if (!notify)
        return Outcome::silent;
    if (reinterpret_cast<const xcb_selection_notify_event_t *>(notify.get())->property == XCB_ATOM_NONE)
        return Outcome::failed;

    Reader reader{c, window, property, incr, maxBytes, overflow};
    qsizetype length = 0;
    qsizetype announced = 0;
    const Outcome first = reader.readValue(sink, &length, &announced);
    if (first != Outcome::incremental)
        return first;

    // Incremental: each new value of the property is the next piece; an empty one ends it. The
    // announced size is a lower bound, reserved at once so the sink seldom grows.
    if (!sink.reserve(std::min(announced, maxBytes)))
        return Outcome::failed;
    for (;;) {
        const auto event = waitFor(
            c,
            [&](const xcb_generic_event_t *e) {
                if (typeOf(e) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                return p->window == window && p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
            },
            idleTimeoutMs);
        if (!event)
            return Outcome::failed;
        // Cut short: the owner's transfer is left unfinished; it gives up when this window goes.
        const Outcome piece = reader.readValue(sink, &length);
        if (piece != Outcome::done || length == 0)
            return piece;
    }
}
}

X11SelectionReader::Result X11SelectionReader::read(const QByteArray &display, const QByteArray &selection,
                                                    const QByteArray &target, qsizetype maxBytes, int idleTimeoutMs,
                                                    Overflow overflow)
{
    QByteArray bytes;
    ArraySink sink{bytes};
    switch (transfer(display, selection, target, maxBytes, idleTimeoutMs, overflow, sink)) {
    case Outcome::done:
        return {bytes, false};
    case Outcome::tooLarge:
        return {overflow == Overflow::cut ? bytes : QByteArray(), true};
    case Outcome::silent:
        return {{}, false, true};
    case Outcome::failed:
    case Outcome::incremental:
        break;
    }
    return {};
}

bool X11SelectionReader::readInto(TransferBuffer &buffer, const QByteArray &display, const QByteArray &selection,
                                  const QByteArray &target, qsizetype maxBytes, int idleTimeoutMs)
{
    buffer.clear();
    BufferSink sink{buffer};
    const Outcome outcome = transfer(display, selection, target, maxBytes, idleTimeoutMs, Overflow::refuse, sink);
    if (outcome != Outcome::done)
        buffer.clear();
    return outcome == Outcome::tooLarge;
}
