#include "NotchShapeItem.h"

#include "PaintTools.h"
#include "design/NotchShape.h"

#include <QPainter>

#include <algorithm>

NotchShapeItem::NotchShapeItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchShapeItem::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(NotchShapeItem, setTopFillet, m_topFillet, qreal)
HALYN_SETTER(NotchShapeItem, setBottomRadius, m_bottomRadius, qreal)
HALYN_SETTER(NotchShapeItem, setColor, m_color, const QColor &)
HALYN_SETTER(NotchShapeItem, setStrokeTop, m_strokeTop, const QColor &)
HALYN_SETTER(NotchShapeItem, setStrokeBottom, m_strokeBottom, const QColor &)
HALYN_SETTER(NotchShapeItem, setStrokeWidth, m_strokeWidth, qreal)
HALYN_SETTER(NotchShapeItem, setShadowColor, m_shadowColor, const QColor &)
HALYN_SETTER(NotchShapeItem, setShadowBlur, m_shadowBlur, qreal)
HALYN_SETTER(NotchShapeItem, setShadowOffsetY, m_shadowOffsetY, qreal)
HALYN_SETTER(NotchShapeItem, setShapePadding, m_shapePadding, qreal)

void NotchShapeItem::setMoving(bool moving)
{
    if (m_moving == moving)
        return;
    m_moving = moving;
    Q_EMIT movingChanged();
    if (!moving)
        update(); // the exact shadow of the shape it came to rest in
}

QRectF NotchShapeItem::shapeRect() const
{
    const double p = m_shapePadding;
    return boundingRect().adjusted(p, p, -p, -p);
}

QPainterPath NotchShapeItem::outline() const
{
    return NotchShape{m_topFillet, m_bottomRadius}.path(shapeRect());
}

bool NotchShapeItem::contains(const QPointF &point) const
{
    return outline().contains(point);
}

void NotchShapeItem::paint(QPainter *painter)
{
    const QRectF r = shapeRect();
    if (r.isEmpty())
        return;
    // A change inside the body (the music bars, a wing's text) repaints only its own small area.
    // Where that lies wholly in the opaque interior, away from the edges, the stroke and the
    // shadow, a plain fill is the same picture for a fraction of the path's cost.
    const QPainterPath path = outline();
    if (m_color.alpha() == 255 && painter->hasClipping()) {
        const double edge = 1 + std::max<double>(m_strokeWidth, 0);
        const QRect dirty = painter->clipBoundingRect().toAlignedRect();
        if (!dirty.isEmpty() && path.contains(QRectF(dirty).adjusted(-edge, -edge, edge, edge))) {
            painter->fillRect(dirty, m_color);
            return;
        }
    }
    if (m_shadowColor.alpha() > 0 && m_shadowBlur > 0) {
        RestingShadow::Shape shape;
        shape.topFillet = m_topFillet;
        shape.bottomRadius = m_bottomRadius;
        shape.sigma = m_shadowBlur;
        shape.offsetY = m_shadowOffsetY;
        shape.outline = r.size();
        shape.padding = m_shapePadding;
        shape.dpr = PaintTools::devicePixelRatio(painter);
        // Inside the fillets and above the bottom corners the fill covers every pixel (a pixel
        // in from the antialiased edge), so no shadow there can show.
        QRectF covered;
        if (m_color.alpha() == 255) {
            const auto [t, b] = NotchShape{m_topFillet, m_bottomRadius}.effectiveRadii(r);
            covered =
                QRectF(QPointF(r.left() + t, r.top()), QPointF(r.right() - t, r.bottom() - b)).adjusted(1, 0, -1, -1);
        }
        m_shadow.paint(painter, shape, m_shadowColor, m_moving, covered);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, m_color);
    if (m_strokeWidth > 0) {
        QPen pen(QBrush(PaintTools::vertical(r, m_strokeTop, m_strokeBottom)), m_strokeWidth);
        painter->strokePath(path, pen);
    }
}
