/*
 * Paints a rounded rectangle in two layers, the fill first and the rim over it, and uses the same
 * outline for hit testing. The outline is built anew from the item's bounds and radius on each
 * call, so there is no stored path to keep in step.
 */
#include "RoundedSurface.h"

#include "PaintTools.h"
#include "design/ContinuousCorners.h"

#include <QPainter>

#include <algorithm>

RoundedSurface::RoundedSurface(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundedSurface::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(RoundedSurface, setRadius, m_radius, qreal)
HALYN_SETTER(RoundedSurface, setColor, m_color, const QColor &)
HALYN_SETTER(RoundedSurface, setBottomColor, m_bottomColor, const QColor &)
HALYN_SETTER(RoundedSurface, setRimColor, m_rimColor, const QColor &)
HALYN_SETTER(RoundedSurface, setRimBottomColor, m_rimBottomColor, const QColor &)
HALYN_SETTER(RoundedSurface, setRimWidth, m_rimWidth, qreal)

bool RoundedSurface::contains(const QPointF &point) const
{
    // Points in the cut-off corners count as outside, so the area that reacts matches the area
    // drawn.
    return ContinuousCorners::roundedRect(boundingRect(), m_radius).contains(point);
}

void RoundedSurface::paint(QPainter *painter)
{
    const QRectF r = boundingRect();
    if (r.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ContinuousCorners::roundedRect(r, m_radius);
    // A valid bottom colour selects the gradient even when the top colour is fully transparent.
    if (m_bottomColor.isValid())
        painter->fillPath(shape, PaintTools::vertical(r, m_color, m_bottomColor));
    else if (m_color.alpha() > 0)
        painter->fillPath(shape, m_color);
    if (m_rimWidth > 0 && m_rimColor.alpha() > 0) {
        // Inside stroke: the shape inset by half the line width, radius reduced to match.
        const double half = m_rimWidth / 2;
        // A stroke lies half on each side of its path. With a rim of 2 and a radius of 10, the
        // path moves in by 1 and its radius becomes 9, so the line covers the outer 2 units and
        // stays inside the edge.
        const QRectF inner = r.adjusted(half, half, -half, -half);
        const QPainterPath rim = ContinuousCorners::roundedRect(inner, std::max(0.0, m_radius - half));
        const QColor bottom = m_rimBottomColor.isValid() ? m_rimBottomColor : PaintTools::clearOf(m_rimColor);
        QPen pen(QBrush(PaintTools::vertical(r, m_rimColor, bottom)), m_rimWidth, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        painter->strokePath(rim, pen);
    }
}
