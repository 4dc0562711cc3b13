#include "X11GlobalPointer.h"
#include "X11Connection.h"

#include <QList>
#include <QSocketNotifier>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {
Qt::MouseButton buttonFor(uint32_t detail)
{
    switch (detail) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    case 8:
        return Qt::BackButton;
    case 9:
        return Qt::ForwardButton;
    default:
        return Qt::NoButton; // 4-7 are wheel steps, not buttons
    }
}

Qt::MouseButtons buttonsFromMask(uint16_t mask)
{
    Qt::MouseButtons buttons;
    if (mask & XCB_BUTTON_MASK_1)
        buttons |= Qt::LeftButton;
    if (mask & XCB_BUTTON_MASK_2)
        buttons |= Qt::MiddleButton;
    if (mask & XCB_BUTTON_MASK_3)
        buttons |= Qt::RightButton;
    return buttons;
}

// Raw events of all devices on the root window, on a connection of its own.
class XcbRawPointerSource final : public RawPointerSource {
public:
    // Null when there is no X display or it lacks XInput 2.
    static std::unique_ptr<XcbRawPointerSource> open()
    {
        auto source = std::unique_ptr<XcbRawPointerSource>(new XcbRawPointerSource);
        if (!source->select())
            return nullptr;
        source->m_notifier =
            new QSocketNotifier(xcb_get_file_descriptor(source->m_connection), QSocketNotifier::Read, source.get());
        connect(source->m_notifier, &QSocketNotifier::activated, source.get(), &RawPointerSource::readable);
        return source;
    }

    ~XcbRawPointerSource() override
    {
        free(m_held);
        delete m_notifier;
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    std::optional<Event> next(bool read) override
    {
        for (;;) {
            xcb_generic_event_t *event = std::exchange(m_held, nullptr);
            if (!event)
                event = read ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection);
            read = false;
            if (!event) {
                if (xcb_connection_has_error(m_connection) && m_notifier) {
                    // The display went away: stop listening rather than spin on a dead socket.
                    m_notifier->setEnabled(false);
                }
                return std::nullopt;
            }
            const std::optional<Event> decoded = decode(event);
            free(event);
            if (decoded)
                return decoded;
        }
    }

    bool hasQueued() override
    {
        if (!m_held)
            m_held = xcb_poll_for_queued_event(m_connection);
        return m_held;
    }

    std::optional<State> query() override
    {
        xcb_query_pointer_reply_t *reply =
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
        if (!reply)
            return std::nullopt;
        const State state{X11Connection::toLogical(reply->root_x, reply->root_y), buttonsFromMask(reply->mask)};
        free(reply);
        return state;
    }

private:
    XcbRawPointerSource() = default;

    bool select()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (!m_connection || xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_t *screen = X11Connection::screenOf(m_connection, screenNumber);
        if (!screen)
            return false;
        m_root = screen->root;

        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_input_id);
        if (!extension || !extension->present)
            return false;
        m_opcode = extension->major_opcode;
        xcb_input_xi_query_version_reply_t *version =
            xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr);
        const bool xi2 = version && version->major_version >= 2;
        free(version);
        if (!xi2)
            return false;

        struct {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } selection;
        // Master devices send no raw events to a root selection of their own; all devices do.
        selection.head.deviceid = XCB_INPUT_DEVICE_ALL;
        selection.head.mask_len = 1;
        selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
                         | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_input_xi_select_events_checked(m_connection, m_root, 1, &selection.head));
        if (error) {
            free(error);
            return false;
        }
        return true;
    }

    std::optional<Event> decode(xcb_generic_event_t *event) const
    {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            return std::nullopt;
        auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
        auto *raw = reinterpret_cast<xcb_input_raw_button_press_event_t *>(event);
        // Selected for all devices, each action arrives from the physical device and again
        // from its master; only the physical device's copy counts.
        if (generic->extension != m_opcode || raw->deviceid != raw->sourceid)
            return std::nullopt;
        switch (generic->event_type) {
        case XCB_INPUT_RAW_MOTION:
            return Event{Kind::motion};
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
            const Qt::MouseButton button = buttonFor(raw->detail);
            if (button == Qt::NoButton)
                return std::nullopt;
            return Event{generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS ? Kind::press : Kind::release, button};
        }
        default:
            return std::nullopt;
        }
    }

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    uint8_t m_opcode = 0;
    QSocketNotifier *m_notifier = nullptr;
    // An event taken from the queue to see whether there is one, handed out next.
    xcb_generic_event_t *m_held = nullptr;
};
}

std::unique_ptr<GlobalPointer> GlobalPointer::create()
{
    if (X11Connection::connection()) {
        auto pointer = std::make_unique<X11GlobalPointer>();
        if (pointer->isAvailable())
            return pointer;
    }
    return std::make_unique<UnavailablePointer>();
}

X11GlobalPointer::X11GlobalPointer(QObject *parent) : X11GlobalPointer(XcbRawPointerSource::open(), parent) {}

X11GlobalPointer::X11GlobalPointer(std::unique_ptr<RawPointerSource> source, QObject *parent)
    : GlobalPointer(parent), m_source(std::move(source))
{
    if (!m_source)
        return;
    const std::optional<RawPointerSource::State> state = m_source->query();
    if (!state)
        return;
    m_position = state->position;
    m_buttons = state->buttons;
    m_available = true;
    connect(m_source.get(), &RawPointerSource::readable, this, [this] { readEvents(true); });
}

X11GlobalPointer::~X11GlobalPointer() = default;

void X11GlobalPointer::readEvents(bool read)
{
    bool moved = false;
    QList<RawPointerSource::Event> buttons;
    for (std::optional<RawPointerSource::Event> event = m_source->next(read); event; event = m_source->next(false)) {
        if (event->kind == RawPointerSource::Kind::motion)
            moved = true;
        else
            buttons.append(*event);
    }
    if (!moved && buttons.isEmpty())
        return;
    const QPointF before = m_position;
    const std::optional<RawPointerSource::State> state = m_source->query();
    if (!state)
        return;
    m_position = state->position;
    m_buttons = state->buttons;
    // Events that arrived while the answer was awaited were read with it and leave nothing on
    // the socket to wake us: they are taken on the next turn of the event loop, or a click
    // that came right after a move would wait for the next move.
    if (!m_rereadPosted && m_source->hasQueued()) {
        m_rereadPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_rereadPosted = false;
                readEvents(false);
            },
            Qt::QueuedConnection);
    }
    // The query may show a mask older or newer than these events; the raw events are the truth
    // for their buttons, in order.
    for (const RawPointerSource::Event &event : std::as_const(buttons))
        m_buttons.setFlag(event.button, event.kind == RawPointerSource::Kind::press);
    if (m_position != before)
        Q_EMIT this->moved(m_position);
    for (const RawPointerSource::Event &event : std::as_const(buttons)) {
        if (event.kind == RawPointerSource::Kind::press)
            Q_EMIT pressed(event.button, m_position);
        else
            Q_EMIT released(event.button, m_position);
    }
}
