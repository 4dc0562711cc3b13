#include "X11GlobalPointer.h"
#include "X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {
Qt::MouseButton buttonFor(uint32_t detail)
{
    switch (detail) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::MiddleButton;
    case 3: return Qt::RightButton;
    case 8: return Qt::BackButton;
    case 9: return Qt::ForwardButton;
    default: return Qt::NoButton; // 4-7 are wheel steps, not buttons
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
    m_connection = X11Connection::connection();
    const uint32_t root = X11Connection::rootWindow();
    if (!m_connection || !root)
        return;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    m_opcode = extension->major_opcode;

    xcb_input_xi_query_version_reply_t *version = xcb_input_xi_query_version_reply(
        m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr);
    const bool xi2 = version && version->major_version >= 2;
    free(version);
    if (!xi2)
        return;

    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection;
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
                     | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    xcb_generic_error_t *error = xcb_request_check(
        m_connection, xcb_input_xi_select_events_checked(m_connection, root, 1, &selection.head));
    if (error) {
        free(error);
        return;
    }
    m_available = query();
    if (m_available)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalPointer::~X11GlobalPointer()
{
    if (m_available && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11GlobalPointer::query()
{
    xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(
        m_connection, xcb_query_pointer(m_connection, X11Connection::rootWindow()), nullptr);
    if (!reply)
        return false;
    m_position = X11Connection::toLogical(reply->root_x, reply->root_y);
    m_buttons = buttonsFromMask(reply->mask);
    free(reply);
    return true;
}

void X11GlobalPointer::flushMotion()
{
    m_motionPending = false;
    const QPointF before = m_position;
    if (query() && m_position != before)
        Q_EMIT moved(m_position);
}

bool X11GlobalPointer::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
    if (generic->extension != m_opcode)
        return false;

    switch (generic->event_type) {
    case XCB_INPUT_RAW_MOTION:
        if (!m_motionPending) {
            m_motionPending = true;
            QMetaObject::invokeMethod(this, &X11GlobalPointer::flushMotion, Qt::QueuedConnection);
        }
        break;
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
        auto *raw = reinterpret_cast<xcb_input_raw_button_press_event_t *>(event);
        const Qt::MouseButton button = buttonFor(raw->detail);
        if (button == Qt::NoButton)
            break;
        const bool press = generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
        // The query may still see the old mask; the raw event is the truth for this button.
        query();
        m_buttons.setFlag(button, press);
        // Emitted later so no slot runs inside Qt's event dispatch of a foreign event.
        QMetaObject::invokeMethod(
            this,
            [this, button, press, at = m_position] {
                if (press)
                    Q_EMIT pressed(button, at);
                else
                    Q_EMIT released(button, at);
            },
            Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return false;
}
