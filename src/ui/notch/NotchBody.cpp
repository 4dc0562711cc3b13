/*
 * Paints the notch outline centred at the top of the item, in layers from back to front: glow,
 * shadow, fill, rim. Both soft layers take the same path: the outline is drawn into a padded
 * offscreen mask, its alpha is blurred, the result is tinted and then drawn at the layer's
 * opacity. The layers share the body rectangle and the same outline shape, so they line up.
 */
#include "NotchBody.h"
#include "design/NotchShape.h"

#include <QPainter>
#include <cmath>

NotchBody::NotchBody(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QRectF NotchBody::bodyRect() const
{
    // Only x is centred: a body 100 wide in an item 200 wide starts at x 50, and one wider than
    // the item starts at a negative x.
    return QRectF((width() - m_bodyWidth) / 2, 0, m_bodyWidth, m_bodyHeight);
}

namespace {
// One horizontal then vertical box pass over the alpha channel of a premultiplied image.
void boxPass(QImage &image, int r)
{
    const int w = image.width();
    const int h = image.height();
    // One buffer serves both directions, so it is as long as the larger side.
    std::vector<int> line(std::max(w, h));
    auto run = [&](auto get, auto put, int n) {
        // A running sum over 2r + 1 samples, with indexes past an edge clamped to the edge pixel.
        // With r = 1, alphas 0, 0, 255 become 0, 85, 170.
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += get(std::clamp(i, 0, n - 1));
        for (int i = 0; i < n; ++i) {
            line[i] = sum / (2 * r + 1);
            sum += get(std::min(i + r + 1, n - 1)) - get(std::max(i - r, 0));
        }
        // Results are written back only once the line is complete, because `get` reads the same
        // pixels that `put` overwrites.
        for (int i = 0; i < n; ++i)
            put(i, line[i]);
    };
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        run([&](int x) { return qAlpha(row[x]); }, [&](int x, int a) { row[x] = qRgba(0, 0, 0, a); }, w);
    }
    for (int x = 0; x < w; ++x) {
        run([&](int y) { return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]); },
            [&](int y, int a) { reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgba(0, 0, 0, a); }, h);
    }
}
}

QImage NotchBody::blurred(const QImage &alpha, double radius)
{
    QImage image = alpha.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes approximate a Gaussian whose spread matches the radius.
    const int r = std::max(1, int(std::lround(radius / 2.0)));
    // Each pass spreads by r, so three reach 3r: radius 20 gives r = 10 and a reach of 30, inside
    // the padding of 42 that paintBlurred adds.
    for (int pass = 0; pass < 3; ++pass)
        boxPass(image, r);
    return image;
}

void NotchBody::paintBlurred(QPainter *painter, const QColor &color, double opacity, double radius, double dy)
{
    if (opacity <= 0 || !color.isValid() || color.alpha() == 0 || m_bodyWidth <= 0 || m_bodyHeight <= 0)
        return;
    const QRectF body = bodyRect();
    const int pad = int(std::ceil(radius * 2)) + 2;
    const QRect area = body.toAlignedRect().adjusted(-pad, -pad, pad, pad);
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The scope ends this painter before the mask is read.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
        p.fillPath(NotchShape{m_topFillet, m_bottomRadius}.path(body), Qt::black);
    }
    const QImage soft = radius > 0 ? blurred(mask, radius) : mask;
    QImage tinted(soft.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, soft);
        // SourceIn keeps the blurred alpha and replaces the black with the layer's colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), color);
    }
    painter->save();
    painter->setOpacity(opacity * color.alphaF());
    // The offset moves the finished image, not the mask, so the padding need not allow for it.
    painter->drawImage(QPointF(area.topLeft()) + QPointF(0, dy), tinted);
    painter->restore();
}

void NotchBody::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QColor glow = m_glowColor;
    // The colour's alpha goes into the opacity instead: opacity 0.42 with alpha 0.5 gives 0.21.
    glow.setAlphaF(1.0);
    paintBlurred(painter, glow, m_glowOpacity * m_glowColor.alphaF(), m_glowRadius, 0);
    paintBlurred(painter, Qt::black, m_shadowOpacity, m_shadowRadius, m_shadowOffsetY);

    if (m_bodyWidth <= 0 || m_bodyHeight <= 0)
        return;
    const QRectF body = bodyRect();
    const QPainterPath path = NotchShape{m_topFillet, m_bottomRadius}.path(body);
    if (m_fillColor.alpha() > 0)
        painter->fillPath(path, m_fillColor);
    if (m_rimVisible) {
        QLinearGradient rim(body.topLeft(), body.bottomLeft());
        rim.setColorAt(0, m_rimTop);
        rim.setColorAt(1, m_rimBottom);
        painter->strokePath(path, QPen(QBrush(rim), 1.0));
    }
}
