/*
 * Carries a colour pick from a frozen screenshot to a delivered result. pick() stores the callback
 * in m_done, which marks a pick as running, and opens a window per screen; once one is exposed,
 * windowShown() takes the grabs and sets m_grabbed. The windows turn input into device pixels and
 * hand them to moved(), which repaints, or to finish(), which reads the colour, closes the windows
 * and posts the callback. The helpers at the top describe the root visual and decode its pixels
 * for readRoot().
 */
#include "X11ColorSampler.h"

#include "X11Connection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>

namespace {
// A depth of 0 means the root visual was not found, and rootVisual() then gives nothing.
struct RootVisual {
    uint8_t depth = 0;
    uint8_t bitsPerPixel = 0;
    uint32_t red = 0, green = 0, blue = 0;
    uint16_t width = 0, height = 0;
};

// The root visual when it is TrueColor of depth 24 or 32 with 32-bit pixels.
std::optional<RootVisual> rootVisual()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < X11Connection::screenNumber() && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return std::nullopt;
    const xcb_screen_t *screen = screens.data;
    RootVisual found;
    found.width = screen->width_in_pixels;
    found.height = screen->height_in_pixels;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id != screen->root_visual)
                continue;
            // Other visual classes look their colours up in a colormap, so the masks alone would
            // not give them.
            if (visuals.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR
                || (depths.data->depth != 24 && depths.data->depth != 32))
                return std::nullopt;
            found.depth = depths.data->depth;
            found.red = visuals.data->red_mask;
            found.green = visuals.data->green_mask;
            found.blue = visuals.data->blue_mask;
        }
    }
    // Depth and storage size are separate: pixels of depth 24 may take 24 or 32 bits. readRoot()
    // steps four bytes a pixel, so the size is looked up here and checked below.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == found.depth)
            found.bitsPerPixel = formats.data->bits_per_pixel;
    if (!found.depth || found.bitsPerPixel != 32)
        return std::nullopt;
    return found;
}

// A channel of a pixel as 8 bits, wherever its mask puts it and however wide it is.
int channel(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 0;
    // Scales with rounding: mask 0x3ff00000 gives shift 20, width 10 and maximum 1023, so a value
    // of 512 becomes (130560 + 511) / 1023 = 128. The separate case for a full mask avoids a shift
    // by 32, which is undefined.
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    const uint32_t value = (pixel & mask) >> shift;
    const uint32_t maximum = (width >= 32) ? 0xffffffffu : ((1u << width) - 1);
    return int((value * 255 + maximum / 2) / maximum);
}
}

// One screen's overlay: the frozen picture of that screen, the crosshair and the loupe.
class SamplerWindow final : public QRasterWindow {
public:
    SamplerWindow(X11ColorSampler &sampler, QScreen *screen) : m_sampler(sampler)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
        setScreen(screen);
        setGeometry(screen->geometry());
        setCursor(Qt::CrossCursor);
    }

protected:
    void exposeEvent(QExposeEvent *event) override
    {
        QRasterWindow::exposeEvent(event);
        // Expose events repeat, so m_shown lets each window report itself once.
        if (isExposed() && !m_shown) {
            m_shown = true;
            // Grabs succeed only on a viewable window; the first one shown takes them.
            QTimer::singleShot(0, this, [this] { m_sampler.windowShown(); });
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const double ratio = devicePixelRatio();
        const QRect device(QPoint(int(geometry().x() * ratio), int(geometry().y() * ratio)),
                           QSize(int(width() * ratio), int(height() * ratio)));
        X11ColorSampler::paintOverlay(p, m_sampler.m_frozen, device, m_sampler.m_pointer, ratio);
    }
    void mouseMoveEvent(QMouseEvent *event) override { m_sampler.moved(devicePixel(event->globalPosition())); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_sampler.finish(devicePixel(event->globalPosition()));
        else
            m_sampler.finish(std::nullopt);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            m_sampler.finish(std::nullopt);
    }
    // finish() clears m_done and m_grabbed before it releases the grabs, so a focus loss caused by
    // the teardown changes nothing.
    void focusOutEvent(QFocusEvent *event) override
    {
        // Another client took the keyboard: the pick is over.
        if (m_sampler.m_grabbed && event->reason() != Qt::PopupFocusReason)
            m_sampler.finish(std::nullopt);
    }

private:
    static QPoint devicePixel(QPointF global)
    {
        // Floor differs from a plain cast below zero: -0.5 becomes -1, outside the frozen image,
        // where a cast would give 0, a valid pixel.
        const double ratio = X11Connection::pixelRatio();
        return QPoint(int(std::floor(global.x() * ratio)), int(std::floor(global.y() * ratio)));
    }

    X11ColorSampler &m_sampler;
    bool m_shown = false;
};

void X11ColorSampler::paintOverlay(QPainter &p, const QImage &frozen, const QRect &device, QPoint pointer, double ratio)
{
    const QSizeF size(device.width() / ratio, device.height() / ratio);
    p.drawImage(QRectF(QPointF(0, 0), size), frozen, device);
    // With the pointer on another screen the bare picture is drawn, which also wipes a crosshair
    // left from before.
    if (!device.contains(pointer))
        return;
    // From device pixels of the root to logical units of this window: pointer x 2020 on a screen
    // starting at 1920 with ratio 2 gives 50.
    const QPointF at((pointer.x() - device.x()) / ratio, (pointer.y() - device.y()) / ratio);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(at.x(), 0), QPointF(at.x(), size.height()));
    p.drawLine(QPointF(0, at.y()), QPointF(size.width(), at.y()));

    // An odd number of cells leaves a middle one for the pointer's pixel, with five on each side.
    constexpr int cells = 11;
    constexpr int cell = 10;
    constexpr int side = cells * cell;
    // The loupe sits below and right of the pointer and flips at an edge: in a width of 1920 with
    // the pointer at 1800, 1824 + 110 passes the edge, so it starts at 1800 - 24 - 110 = 1666. The
    // extra 28 in height is the label's gap of 6 plus its 22.
    QPointF origin = at + QPointF(24, 24);
    if (origin.x() + side > size.width())
        origin.setX(at.x() - 24 - side);
    if (origin.y() + side + 28 > size.height())
        origin.setY(at.y() - 24 - side - 28);
    p.save();
    p.setPen(Qt::NoPen);
    for (int dy = 0; dy < cells; ++dy) {
        for (int dx = 0; dx < cells; ++dx) {
            const QPoint source(pointer.x() - cells / 2 + dx, pointer.y() - cells / 2 + dy);
            // Near the edges of the root some cells fall outside the image, where pixel() must not
            // be asked.
            const QColor color = frozen.rect().contains(source) ? QColor(frozen.pixel(source)) : QColor(Qt::black);
            p.fillRect(QRectF(origin.x() + dx * cell, origin.y() + dy * cell, cell, cell), color);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2));
    p.drawRect(QRectF(origin, QSizeF(side, side)));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRectF(origin.x() + cells / 2 * cell, origin.y() + cells / 2 * cell, cell, cell));
    // A white frame just outside the black one keeps the centre visible on dark and light pixels
    // alike.
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(QRectF(origin.x() + cells / 2 * cell - 1, origin.y() + cells / 2 * cell - 1, cell + 2, cell + 2));
    const QString hex = frozen.rect().contains(pointer) ? hexOf(frozen.pixel(pointer)) : QString();
    const QRectF label(origin.x() + side / 2.0 - 40, origin.y() + side + 6, 80, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    p.drawRoundedRect(label, 11, 11);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setFamily(QStringLiteral("monospace"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.drawText(label, Qt::AlignCenter, hex);
    p.restore();
}

X11ColorSampler::X11ColorSampler() = default;

X11ColorSampler::~X11ColorSampler()
{
    // The windows hold a reference to this sampler, so they go first. A pick still running ends
    // without its callback being called.
    qDeleteAll(std::exchange(m_windows, {}));
}

std::unique_ptr<ColorSampler> X11ColorSampler::create()
{
    if (X11Connection::connection())
        return std::make_unique<X11ColorSampler>();
    return std::make_unique<NoColorSampler>();
}

bool X11ColorSampler::canPick() const
{
    return rootVisual().has_value();
}

QString X11ColorSampler::hexOf(QRgb pixel)
{
    return QStringLiteral("#%1%2%3")
        .arg(qRed(pixel), 2, 16, QLatin1Char('0'))
        .arg(qGreen(pixel), 2, 16, QLatin1Char('0'))
        .arg(qBlue(pixel), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QImage X11ColorSampler::readRoot()
{
    const auto visual = rootVisual();
    if (!visual)
        return {};
    xcb_connection_t *c = X11Connection::connection();
    xcb_get_image_reply_t *reply =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, X11Connection::rootWindow(), 0, 0,
                                          visual->width, visual->height, ~0u),
                            nullptr);
    if (!reply)
        return {};
    const int length = xcb_get_image_data_length(reply);
    const uint8_t *data = xcb_get_image_data(reply);
    QImage image(visual->width, visual->height, QImage::Format_RGB32);
    const bool littleEndian = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // Rows of 32-bit pixels need no padding, so a row is exactly width * 4 bytes. A shorter reply
    // gives a null image instead of a read past its end.
    if (length >= int(visual->width) * visual->height * 4) {
        for (int y = 0; y < visual->height; ++y) {
            const uint8_t *row = data + size_t(y) * visual->width * 4;
            QRgb *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < visual->width; ++x) {
                const uint8_t *b = row + x * 4;
                // The bytes come in the server's order, not the host's: cc 66 33 00 sent least
                // significant first gives 0x003366cc on either kind of host.
                const uint32_t pixel =
                    littleEndian ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24
                                 : uint32_t(b[3]) | uint32_t(b[2]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 24;
                out[x] = qRgb(channel(pixel, visual->red), channel(pixel, visual->green), channel(pixel, visual->blue));
            }
        }
    } else {
        image = QImage();
    }
    // The data points into the reply, so it is freed after the last row is read.
    free(reply);
    return image;
}

void X11ColorSampler::pick(Done done)
{
    // A second request is refused and the running pick goes on. This refusal and a failed read
    // call done before pick() returns, while finish() delivers through the event loop; callers
    // must cope with both.
    if (m_done) {
        done(std::nullopt);
        return;
    }
    // Read before the windows are shown, or the overlay itself would be in the picture.
    m_frozen = readRoot();
    if (m_frozen.isNull()) {
        done(std::nullopt);
        return;
    }
    m_done = std::move(done);
    m_grabbed = false;
    const QPoint cursor = QCursor::pos();
    const double ratio = X11Connection::pixelRatio();
    m_pointer = QPoint(int(cursor.x() * ratio), int(cursor.y() * ratio));
    for (QScreen *screen : QGuiApplication::screens()) {
        auto *window = new SamplerWindow(*this, screen);
        m_windows.append(window);
        window->show();
    }
}

void X11ColorSampler::windowShown()
{
    // Each window posts this call, so it may come after the grabs are taken or the pick has ended.
    if (!m_done || m_grabbed || m_windows.isEmpty())
        return;
    SamplerWindow *first = m_windows.first();
    first->requestActivate();
    // One window grabs for all screens, which is why mouse positions are taken as global ones. If
    // either grab fails, finish() releases whatever was obtained.
    if (!first->setKeyboardGrabEnabled(true) || !first->setMouseGrabEnabled(true)) {
        finish(std::nullopt);
        return;
    }
    m_grabbed = true;
    Q_EMIT grabbed();
}

void X11ColorSampler::moved(QPoint devicePixel)
{
    if (m_pointer == devicePixel)
        return;
    m_pointer = devicePixel;
    // All windows repaint, since the pointer may have moved from one screen to another.
    for (SamplerWindow *window : std::as_const(m_windows))
        window->update();
}

void X11ColorSampler::finish(std::optional<QPoint> devicePixel)
{
    if (!m_done)
        return;
    std::optional<SampledRgb> rgb;
    // A point outside the frozen image ends the pick without a colour, just like a cancel.
    if (devicePixel && m_frozen.rect().contains(*devicePixel)) {
        const QRgb pixel = m_frozen.pixel(*devicePixel);
        rgb = SampledRgb{qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0};
    }
    // Emptied before the windows are touched: an event raised by hiding them may call finish()
    // again, which then returns at the top.
    Done done = std::exchange(m_done, {});
    m_grabbed = false;
    for (SamplerWindow *window : std::as_const(m_windows)) {
        window->setKeyboardGrabEnabled(false);
        window->setMouseGrabEnabled(false);
        window->hide();
        window->deleteLater();
    }
    m_windows.clear();
    m_frozen = QImage();
    // Not from inside the window's own event handler, which is about to go.
    QTimer::singleShot(0, this, [done = std::move(done), rgb] { done(rgb); });
}
