/*
 * Blurs a rounded rectangle into an image the size of the item and keeps that image with a key
 * describing its inputs. A repaint with the same key only draws the kept image; a changed key
 * blurs again.
 */
#include "SoftShadow.h"

#include "PaintTools.h"
#include "SoftBlur.h"
#include "design/ContinuousCorners.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

SoftShadow::SoftShadow(QQuickItem *parent) : PaintedItem(parent) {}

void SoftShadow::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(SoftShadow, setRadius, m_radius, qreal)
HALYN_SETTER(SoftShadow, setColor, m_color, const QColor &)
HALYN_SETTER(SoftShadow, setBlur, m_blur, qreal)
HALYN_SETTER(SoftShadow, setOffsetX, m_offsetX, qreal)
HALYN_SETTER(SoftShadow, setOffsetY, m_offsetY, qreal)

qreal SoftShadow::padding() const
{
    // The larger offset is added on every side, so the moved shape keeps its full blur margin. A
    // blur of 4 with offsets 0 and 2 gives 12 + 2 = 14.
    return SoftBlur::reach(m_blur) + std::ceil(std::max(std::abs(m_offsetX), std::abs(m_offsetY)));
}

void SoftShadow::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    const double pad = padding();
    // With a padding of 14, an item of 128 x 68 casts the shadow of a 100 x 40 shape. An item no
    // larger than its padding draws nothing.
    const QRectF shapeRect = bounds.adjusted(pad, pad, -pad, -pad).translated(m_offsetX, m_offsetY);
    if (shapeRect.isEmpty() || m_color.alpha() == 0)
        return;
    const double dpr = PaintTools::devicePixelRatio(painter);
    // Each value that affects the image must be in this key; one left out would let an outdated
    // shadow be drawn.
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                            .arg(bounds.width())
                            .arg(bounds.height())
                            .arg(dpr)
                            .arg(m_radius)
                            .arg(m_color.rgba())
                            .arg(m_blur)
                            .arg(m_offsetX)
                            .arg(m_offsetY);
    if (key != m_cacheKey) {
        m_cache =
            SoftBlur::shadow(ContinuousCorners::roundedRect(shapeRect, m_radius), m_color, m_blur, bounds.size(), dpr);
        m_cacheKey = key;
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}
