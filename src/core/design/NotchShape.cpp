/*
 * Builds the body's outline from two radii. path() draws with the clamped radii from
 * effectiveRadii(), so the curves fit small rectangles too.
 */
#include "NotchShape.h"

#include <algorithm>
#include <cmath>

NotchShape::Radii NotchShape::effectiveRadii(const QRectF &r) const
{
    // The fillet is limited first and the bottom radius gets what room is left: (11, 22) in a 40
    // by 20 rectangle becomes (10, 10).
    double t = std::min(r.width() * 0.25, topFillet);
    t = std::min(r.height() * 0.5, t);
    // std::min returns its first argument when the second is NaN, which hides a NaN radius; hence
    // the separate test of bottomRadius below.
    double b = std::min(r.height() - t, bottomRadius);
    b = std::min(r.width() * 0.5 - t, b);
    // A negative or NaN radius draws square corners; t is deliberately not clamped below.
    if (!(b >= 0) || std::isnan(bottomRadius))
        b = 0;
    return {t, b};
}

QPainterPath NotchShape::path(const QRectF &r) const
{
    const auto [t, b] = effectiveRadii(r);
    const double minX = r.left(), minY = r.top(), maxX = r.right(), maxY = r.bottom();
    QPainterPath p;
    p.moveTo(minX, minY);
    p.quadTo(minX + t, minY, minX + t, minY + t);
    p.lineTo(minX + t, maxY - b);
    p.quadTo(minX + t, maxY, minX + t + b, maxY);
    p.lineTo(maxX - t - b, maxY);
    p.quadTo(maxX - t, maxY, maxX - t, maxY - b);
    p.lineTo(maxX - t, minY + t);
    p.quadTo(maxX - t, minY, maxX, minY);
    p.closeSubpath();
    return p;
}

NotchShape NotchShape::interpolated(const NotchShape &from, const NotchShape &to, double progress)
{
    return {from.topFillet + (to.topFillet - from.topFillet) * progress,
            from.bottomRadius + (to.bottomRadius - from.bottomRadius) * progress};
}
