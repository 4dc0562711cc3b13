#include "X11SystemTrayIcon.h"
#include "X11Connection.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstring>
#include <xcb/xcb.h>

namespace {
constexpr uint32_t requestDock = 0;
constexpr uint32_t xembedMapped = 1;
// A tray gives its icons a few dozen pixels; this bounds what one request carries.
constexpr int largestSide = 256;
// An icon's side when the tray does not tell it, and the least a tray's size is taken for.
constexpr int usualSide = 22;
constexpr int smallestSide = 16;

// WM_SIZE_HINTS (ICCCM 4.1.2.3): flags, four unused, min, max, increments, aspects, base, gravity.
constexpr uint32_t minSizeFlag = 1u << 4;
constexpr uint32_t baseSizeFlag = 1u << 8;
constexpr int sizeHintsWords = 18;

// A side the tray gave, if it is one an icon may take.
bool usableSide(int side)
{
    return side >= smallestSide && side <= largestSide;
}

// The depth of `visual` on `screen`, 0 when the screen has no such visual.
uint8_t depthOf(xcb_screen_t *screen, uint32_t visual)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == visual)
                return depths.data->depth;
        }
    }
    return 0;
}

bool thirtyTwoBitPixels(xcb_connection_t *c, uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32;
    }
    return false;
}

// Pixels as the server stores them: 32-bit words in its byte order.
void toServerOrder(xcb_connection_t *c, QImage &image)
{
    const bool serverLittle = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (serverLittle == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN))
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qbswap(line[x]);
    }
}
}

std::unique_ptr<SystemTrayIcon> SystemTrayIcon::create()
{
    if (X11Connection::connection())
        return std::make_unique<X11SystemTrayIcon>();
    return std::make_unique<UnavailableSystemTrayIcon>();
}

X11SystemTrayIcon::X11SystemTrayIcon(QObject *parent) : SystemTrayIcon(parent)
{
    xcb_connection_t *c = X11Connection::connection();
    m_root = X11Connection::rootWindow();
    if (!c || !m_root)
        return;
    m_selection = X11Connection::atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(X11Connection::screenNumber()));
    m_managerAtom = X11Connection::atom("MANAGER");
    m_opcode = X11Connection::atom("_NET_SYSTEM_TRAY_OPCODE");
    m_xembedInfo = X11Connection::atom("_XEMBED_INFO");
    m_visualAtom = X11Connection::atom("_NET_SYSTEM_TRAY_VISUAL");
    // A tray announces itself with MANAGER, sent to the root for StructureNotify.
    X11Connection::addRootEventMask(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_available = true;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr);
    const uint32_t manager = owner ? owner->owner : 0;
    free(owner);
    if (manager)
        followManager(manager);
}

X11SystemTrayIcon::~X11SystemTrayIcon()
{
    if (!m_available)
        return;
    dropWindow();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11SystemTrayIcon::followManager(uint32_t manager)
{
    xcb_connection_t *c = X11Connection::connection();
    if (manager == m_manager)
        return;
    dropWindow();
    m_manager = manager;
    m_redocks = 0;
    if (manager) {
        // Its window's end is the tray's end. The window may be gone already: no error then.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_discard_reply(c, xcb_change_window_attributes_checked(c, manager, XCB_CW_EVENT_MASK, &mask).sequence);
        xcb_flush(c);
    }
    Q_EMIT managerChanged(manager != 0);
    if (m_shown)
        dock();
}

void X11SystemTrayIcon::setShown(bool shown)
{
    if (!m_available || shown == m_shown) {
        m_shown = shown;
        return;
    }
    m_shown = shown;
    if (shown)
        dock();
    else
        dropWindow();
}

void X11SystemTrayIcon::setIcon(const QIcon &icon, const QColor &fallbackBackground)
{
    m_icon = icon;
    m_fallback = fallbackBackground;
    paint();
}

void X11SystemTrayIcon::dock()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!m_available || !m_manager || m_window)
        return;
    xcb_screen_t *screen = X11Connection::screenOf(c, X11Connection::screenNumber());
    if (!screen)
        return;

    // A tray that composites names a 32-bit visual; otherwise the icon stands on the tray's own
    // background (ParentRelative) and is blended over what is there.
    uint32_t visual = 0;
    xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, m_manager, m_visualAtom, XCB_ATOM_VISUALID, 0, 1);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&visual, xcb_get_property_value(reply), 4);
        free(reply);
    }
    m_argb = visual && depthOf(screen, visual) == 32 && thirtyTwoBitPixels(c, 32);
    m_depth = m_argb ? 32 : screen->root_depth;
    m_thirtyTwoBit = thirtyTwoBitPixels(c, m_depth);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS
                            | XCB_EVENT_MASK_BUTTON_RELEASE;
    // Square to the tray's thickness where its manager window shows it (many are an unseen 1 x 1
    // window); the tray's first resize tells it otherwise.
    m_vertical = false;
    cookie =
        xcb_get_property(c, 0, m_manager, X11Connection::atom("_NET_SYSTEM_TRAY_ORIENTATION"), XCB_ATOM_CARDINAL, 0, 1);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            m_vertical = *static_cast<const uint32_t *>(xcb_get_property_value(reply)) == 1;
        free(reply);
    }
    int side = usualSide;
    if (xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, m_manager), nullptr)) {
        const int across = m_vertical ? geometry->width : geometry->height;
        if (usableSide(across))
            side = across;
        free(geometry);
    }
    m_window = xcb_generate_id(c);
    m_size = QSize(side, side);
    if (m_argb) {
        m_colormap = xcb_generate_id(c);
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, m_colormap, m_root, visual);
        const uint32_t values[] = {0, 0, events, m_colormap};
        xcb_create_window(c, 32, m_window, m_root, 0, 0, uint16_t(m_size.width()), uint16_t(m_size.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    } else {
        const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, events};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, uint16_t(m_size.width()),
                          uint16_t(m_size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    }
    m_gc = xcb_generate_id(c);
    xcb_create_gc(c, m_gc, m_window, 0, nullptr);
    // Version 0; the tray maps the window once it has embedded it.
    const uint32_t info[] = {0, xembedMapped};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, m_xembedInfo, m_xembedInfo, 32, 2, info);
    const QByteArray name = QByteArrayLiteral("Halyn");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(name.size()),
                        name.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, X11Connection::atom("_NET_WM_NAME"),
                        X11Connection::atom("UTF8_STRING"), 8, uint32_t(name.size()), name.constData());
    const char windowClass[] = "halyn\0Halyn";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof(windowClass),
                        windowClass);
    m_hintedSide = 0;
    hintSize(side);

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = m_manager;
    request.type = m_opcode;
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = requestDock;
    request.data.data32[2] = m_window;
    xcb_discard_reply(
        c, xcb_send_event_checked(c, 0, m_manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&request))
               .sequence);
    xcb_flush(c);
}

void X11SystemTrayIcon::hintSize(int side)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !m_window || side == m_hintedSide)
        return;
    m_hintedSide = side;
    uint32_t hints[sizeHintsWords] = {};
    hints[0] = minSizeFlag | baseSizeFlag;
    hints[5] = hints[6] = uint32_t(side); // min width, height
    hints[15] = hints[16] = uint32_t(side); // base width, height
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        sizeHintsWords, hints);
    xcb_flush(c);
}

void X11SystemTrayIcon::dropWindow()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return;
    if (m_window) {
        xcb_discard_reply(c, xcb_destroy_window_checked(c, m_window).sequence);
        m_window = 0;
    }
    if (m_gc) {
        xcb_free_gc(c, m_gc);
        m_gc = 0;
    }
    if (m_colormap) {
        xcb_free_colormap(c, m_colormap);
        m_colormap = 0;
    }
    xcb_flush(c);
}

void X11SystemTrayIcon::paint()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!m_window || m_size.isEmpty() || m_icon.isNull())
        return;
    const QSize size = m_size.boundedTo(QSize(largestSide, largestSide));
    QImage image;
    if (m_argb) {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    } else {
        // What the tray shows behind the window, to blend the icon's soft edges over.
        xcb_clear_area(c, 0, m_window, 0, 0, 0, 0);
        xcb_get_image_reply_t *under =
            m_thirtyTwoBit ? xcb_get_image_reply(c,
                                                 xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, 0,
                                                               uint16_t(size.width()), uint16_t(size.height()), ~0u),
                                                 nullptr)
                           : nullptr;
        if (under && xcb_get_image_data_length(under) == size.width() * size.height() * 4) {
            image =
                QImage(xcb_get_image_data(under), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32)
                    .copy();
            toServerOrder(c, image);
        } else {
            // Not on screen yet (or pixels we cannot read): a plain ground in the panel's tone.
            image = QImage(size, QImage::Format_RGB32);
            image.fill(m_fallback);
        }
        free(under);
    }
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const int side = qMin(size.width(), size.height());
        const QPixmap pixmap = m_icon.pixmap(QSize(side, side), 1.0);
        const QRect target((size.width() - side) / 2, (size.height() - side) / 2, side, side);
        painter.drawPixmap(target, pixmap);
    }
    if (!m_argb && !m_thirtyTwoBit)
        return;
    toServerOrder(c, image);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, uint16_t(size.width()), uint16_t(size.height()), 0, 0,
                  0, m_depth, uint32_t(image.sizeInBytes()), image.constBits());
    xcb_flush(c);
}

bool X11SystemTrayIcon::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        auto *client = reinterpret_cast<xcb_client_message_event_t *>(event);
        // A tray started, or restarted: it takes the icon.
        if (client->window == m_root && client->type == m_managerAtom && client->format == 32
            && client->data.data32[1] == m_selection) {
            followManager(client->data.data32[2]);
            return true;
        }
        return false;
    }
    case XCB_DESTROY_NOTIFY: {
        auto *destroyed = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
        if (m_manager && destroyed->window == m_manager) {
            followManager(0);
            return true;
        }
        if (m_window && destroyed->window == m_window) {
            // The tray destroyed the window it held ours in (without keeping ours): ask again,
            // once the event has been handled.
            m_window = 0;
            dropWindow();
            if (m_shown && m_manager && m_redocks++ < 3)
                QMetaObject::invokeMethod(
                    this, [this] { dock(); }, Qt::QueuedConnection);
            return true;
        }
        return false;
    }
    case XCB_REPARENT_NOTIFY: {
        auto *reparent = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
        // Handed back to the root: the tray let go of it (or is going). A window at the root
        // would be a stray top level, so it goes; the next tray gets a new one.
        if (m_window && reparent->window == m_window && reparent->parent == m_root) {
            dropWindow();
            return true;
        }
        return reparent->window == m_window && m_window;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
        if (!m_window || configure->window != m_window)
            return false;
        const QSize size(configure->width, configure->height);
        if (size != m_size) {
            m_size = size;
            paint();
        }
        // The tray's thickness is the square the icon asks for from now on: a tray that gave
        // it a sliver along its length gives it that square then.
        const int across = m_vertical ? size.width() : size.height();
        if (usableSide(across))
            hintSize(across);
        return true;
    }
    case XCB_EXPOSE: {
        auto *expose = reinterpret_cast<xcb_expose_event_t *>(event);
        if (!m_window || expose->window != m_window)
            return false;
        if (expose->count == 0)
            paint();
        return true;
    }
    case XCB_BUTTON_PRESS:
        return m_window && reinterpret_cast<xcb_button_press_event_t *>(event)->event == m_window;
    case XCB_BUTTON_RELEASE: {
        auto *release = reinterpret_cast<xcb_button_release_event_t *>(event);
        if (!m_window || release->event != m_window)
            return false;
        const bool inside = release->event_x >= 0 && release->event_y >= 0 && release->event_x < m_size.width()
                            && release->event_y < m_size.height();
        if (!inside)
            return true;
        if (release->detail == XCB_BUTTON_INDEX_1)
            Q_EMIT activated();
        else if (release->detail == XCB_BUTTON_INDEX_3)
            Q_EMIT menuRequested(X11Connection::toLogical(release->root_x, release->root_y));
        return true;
    }
    default:
        return false;
    }
}
