/*
 * Turns the start and end of a launch into text messages broadcast on the root window. Both calls
 * build one line with quoted() values and hand it to send(), which cuts it into client messages.
 * The id ties the two together, so end() needs the one given to announce().
 */
#include "X11StartupAnnouncer.h"

#include "X11Connection.h"

#include <xcb/xcb.h>

#include <algorithm>

namespace {
// A startup-notification message ("new: ID=…") to the root window, 20 bytes per client message,
// the first of type _NET_STARTUP_INFO_BEGIN, the text ending with its nul byte.
void send(const QByteArray &message)
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t root = X11Connection::rootWindow();
    if (!c || !root)
        return;
    const uint32_t begin = X11Connection::atom("_NET_STARTUP_INFO_BEGIN");
    const uint32_t more = X11Connection::atom("_NET_STARTUP_INFO");
    // The nul counts as a byte: a text of 20 bytes makes 21, so a second message carries the nul
    // alone.
    const QByteArray bytes = message + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        // Zeroed for each chunk, so a short last one is padded with nul bytes.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = at == 0 ? begin : more;
        const QByteArray chunk = bytes.mid(at, 20);
        std::copy(chunk.begin(), chunk.end(), event.data.data8);
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
    xcb_flush(c);
}

// Backslash-escapes quotes and backslashes, so a"b becomes "a\"b" and cannot end the value early.
QByteArray quoted(const QByteArray &value)
{
    QByteArray out = "\"";
    for (char ch : value) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + '"';
}
}

bool X11StartupAnnouncer::available() const
{
    return X11Connection::connection() != nullptr;
}

void X11StartupAnnouncer::announce(const QByteArray &id, const QString &name)
{
    send("new: ID=" + quoted(id) + " NAME=" + quoted(name.toUtf8())
         + " SCREEN=" + QByteArray::number(X11Connection::screenNumber()));
}

void X11StartupAnnouncer::end(const QByteArray &id)
{
    send("remove: ID=" + quoted(id));
}
