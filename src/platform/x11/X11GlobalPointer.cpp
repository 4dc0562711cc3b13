#include "X11GlobalPointer.h"
#include "X11Connection.h"

#include <QSocketNotifier>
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

X11GlobalPointer::X11GlobalPointer(QObject *parent) : GlobalPointer(parent)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (!m_connection || xcb_connection_has_error(m_connection))
        return;
    xcb_screen_t *screen = X11Connection::screenOf(m_connection, screenNumber);
    if (!screen)
        return;
    m_root = screen->root;

    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    m_opcode = extension->major_opcode;
    xcb_input_xi_query_version_reply_t *version =
        xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr);
    const bool xi2 = version && version->major_version >= 2;
    free(version);
    if (!xi2)
        return;

    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection;
    // Master devices send no raw events to a root selection of their own; all devices do.
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL;
    selection.head.mask_len = 1;
    selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
                     | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    xcb_generic_error_t *error =
        xcb_request_check(m_connection, xcb_input_xi_select_events_checked(m_connection, m_root, 1, &selection.head));
    if (error) {
        free(error);
        return;
    }
    if (!query())
        return;
    m_available = true;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalPointer::readEvents);
}

X11GlobalPointer::~X11GlobalPointer()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11GlobalPointer::query()
{
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    if (!reply)
        return false;
    m_position = X11Connection::toLogical(reply->root_x, reply->root_y);
    m_buttons = buttonsFromMask(reply->mask);
    free(reply);
    return true;
}

void X11GlobalPointer::readEvents()
{
    bool moved = false;
    QList<QPair<Qt::MouseButton, bool>> presses;
    // Events that arrived while a reply was awaited are already queued; take those too.
    for (bool fromSocket = true;; fromSocket = false) {
        xcb_generic_event_t *event =
            fromSocket ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection);
        if (!event) {
            if (fromSocket)
                continue;
            break;
        }
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
            // Selected for all devices, each action arrives from the physical device and again
            // from its master; only the physical device's copy counts.
            auto *raw = reinterpret_cast<xcb_input_raw_button_press_event_t *>(event);
            if (generic->extension == m_opcode && raw->deviceid == raw->sourceid) {
                if (generic->event_type == XCB_INPUT_RAW_MOTION) {
                    moved = true;
                } else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS
                           || generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
                    const Qt::MouseButton button = buttonFor(raw->detail);
                    if (button != Qt::NoButton)
                        presses.append({button, generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS});
                }
            }
        }
        free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        // The display went away: stop listening rather than spin on a dead socket.
        m_notifier->setEnabled(false);
        return;
    }
    if (!moved && presses.isEmpty())
        return;
    const QPointF before = m_position;
    if (!query())
        return;
    // The query may still show the old mask; the raw events are the truth for their buttons.
    for (const auto &[button, down] : presses)
        m_buttons.setFlag(button, down);
    if (m_position != before)
        Q_EMIT this->moved(m_position);
    for (const auto &[button, down] : presses) {
        if (down)
            Q_EMIT pressed(button, m_position);
        else
            Q_EMIT released(button, m_position);
    }
}
