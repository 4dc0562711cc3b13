/*
 * Draws a line of text, either still or as two copies moving behind faded edges. Changes to text
 * or font go through remeasure(), which updates the width and baseline data; refresh() then
 * compares that width with the item's and decides on scrolling and the ticker. Ticks only store
 * the time and request a repaint, and paint() derives the offset from it. Geometry, visibility and
 * window changes also end in refresh().
 */
#include "MarqueeTextItem.h"

#include "design/Motion.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

namespace {
double logicalDpi()
{
    // Without a screen, 96 makes 13 pixels come out as 9.75 points.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
}

MarqueeTextItem::MarqueeTextItem(QQuickItem *parent)
    : PaintedItem(parent, Painting::Buffered), m_ticker(MarqueeText::frameInterval, [this](double t) {
          m_time = t;
          update();
      })
{
    setAntialiasing(true);
    m_time = m_ticker.now();
    remeasure();
}

void MarqueeTextItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    remeasure();
}

void MarqueeTextItem::setFontFamily(const QString &family)
{
    if (family == m_family)
        return;
    m_family = family;
    remeasure();
}

void MarqueeTextItem::setPixelSize(qreal size)
{
    if (size == m_pixelSize)
        return;
    m_pixelSize = size;
    remeasure();
}

void MarqueeTextItem::setFontWeight(int weight)
{
    if (weight == m_weight)
        return;
    m_weight = weight;
    remeasure();
}

void MarqueeTextItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

QFont MarqueeTextItem::font() const
{
    QFont f;
    if (!m_family.isEmpty())
        f.setFamily(m_family);
    // Fractional pixel sizes reach the font as points at the screen's logical DPI.
    f.setPointSizeF(m_pixelSize * 72.0 / logicalDpi());
    f.setWeight(QFont::Weight(m_weight));
    return f;
}

void MarqueeTextItem::remeasure()
{
    const QFontMetricsF metrics(font());
    m_textWidth = std::ceil(metrics.horizontalAdvance(m_text));
    m_ascent = metrics.ascent();
    // This can resize the item and so re-enter refresh() through geometryChange(), which is why
    // the new text width is stored first.
    setImplicitWidth(m_textWidth);
    // The extra 2 leaves one pixel above and one below the line; paint() counts on it for the
    // baseline.
    setImplicitHeight(std::ceil(metrics.ascent() + metrics.descent()) + 2);
    // Also the notifier for textWidth, so it is needed after a text change too.
    Q_EMIT fontChanged();
    refresh();
    update();
}

void MarqueeTextItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    PaintedItem::geometryChange(newGeometry, oldGeometry);
    refresh();
}

void MarqueeTextItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    PaintedItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window != m_window) {
        // Only the current window may drive refresh().
        disconnect(m_windowConnection);
        m_window = data.window;
        if (m_window)
            m_windowConnection = connect(m_window, &QWindow::visibleChanged, this, &MarqueeTextItem::refresh);
    }
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        refresh();
}

void MarqueeTextItem::refresh()
{
    const bool scrolls = MarqueeText::scrolls(m_textWidth, width());
    if (scrolls != m_scrolling) {
        m_scrolling = scrolls;
        Q_EMIT scrollingChanged();
        update();
    }
    // Overflowing text keeps its scrolling state while hidden; only the ticker stops.
    m_ticker.setRunning(scrolls && isVisible() && m_window && m_window->isVisible());
}

void MarqueeTextItem::paint(QPainter *painter)
{
    const QRectF r = boundingRect();
    if (r.isEmpty() || m_text.isEmpty())
        return;
    const QFont f = font();
    // Centres the line without its 2 spare pixels. With ascent 12 and descent 3.2 the implicit
    // height is 18, so an item 30 high gets (30 - 16) / 2 + 12 + 1 = 20.
    const double baseline = (r.height() - (implicitHeight() - 2)) / 2 + m_ascent + 1;
    if (!m_scrolling) {
        painter->setFont(f);
        painter->setPen(m_color);
        painter->drawText(QPointF(0, baseline), m_text);
        return;
    }
    const double device = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // A scaled painter needs a layer with more pixels, or the text would be enlarged from a
    // coarser image.
    const double scale = std::abs(painter->worldTransform().m11());
    const double dpr = device * (scale > 0 ? scale : 1.0);
    QImage layer(QSize(int(std::ceil(r.width() * dpr)), int(std::ceil(r.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, so clear it before drawing text.
    layer.fill(Qt::transparent);
    {
        // This painter's scope ends before the layer is drawn, which finishes all work on the
        // image.
        QPainter p(&layer);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(f);
        p.setPen(m_color);
        const double offset = MarqueeText::offset(m_textWidth, m_time);
        p.drawText(QPointF(offset, baseline), m_text);
        p.drawText(QPointF(offset + m_textWidth + MarqueeText::gap, baseline), m_text);
        // The edge fade: 6 pixels in from the leading edge, 10 out at the trailing one.
        QLinearGradient mask(0, 0, r.width(), 0);
        // At width 100 the stops are 0.06 and 0.9. At width 8 both are held at 0.5, which keeps
        // them in order.
        const double w = std::max(r.width(), 1.0);
        mask.setColorAt(0, Qt::transparent);
        mask.setColorAt(std::min(6 / w, 0.5), Qt::black);
        mask.setColorAt(std::max(1 - 10 / w, 0.5), Qt::black);
        mask.setColorAt(1, Qt::transparent);
        // Keeps the text's own colour and multiplies its opacity by the mask's, so black here just
        // means fully visible. On a separate layer this affects nothing but the text.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(r, mask);
    }
    painter->drawImage(QPointF(0, 0), layer);
}
