#include "ContinuousCorners.h"

#include <algorithm>

namespace {
// The smooth corner reaches this many radii along each edge.
constexpr double kReach = 1.52866483;

// One corner in corner-local units, walked from the horizontal edge to the vertical one.
// (a, b): a radii back from the corner along the edge, b radii along the other edge.
struct CornerPoint {
    double a, b;
};
}

bool ContinuousCorners::fits(const QRectF &rect, double radius)
{
    return radius * kReach <= std::min(rect.width(), rect.height()) / 2.0;
}

QPainterPath ContinuousCorners::roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    if (!(radius > 0)) {
        path.addRect(rect);
        return path;
    }
    if (!fits(rect, radius)) {
        const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2.0);
        path.addRoundedRect(rect, r, r);
        return path;
    }
    const double r = radius;
    // Each corner maps corner-local (a, b) to a point: ox/oy is the corner, dx/dy the
    // directions "back along the incoming edge" and "forward along the outgoing edge".
    auto corner = [&](QPointF c, QPointF back, QPointF forward) {
        auto pt = [&](double a, double b) { return c + back * (a * r) + forward * (b * r); };
        path.lineTo(pt(kReach, 0));
        path.cubicTo(pt(1.08849323, 0), pt(0.86840689, 0), pt(0.66993427, 0.06549600));
        path.lineTo(pt(0.63149399, 0.07491100));
        path.cubicTo(pt(0.37282392, 0.16905899), pt(0.16905899, 0.37282392), pt(0.07491100, 0.63149399));
        path.lineTo(pt(0.06549600, 0.66993427));
        path.cubicTo(pt(0, 0.86840689), pt(0, 1.08849323), pt(0, kReach));
    };
    const double l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    path.moveTo(l + kReach * r, t);
    corner({rt, t}, {-1, 0}, {0, 1});
    corner({rt, b}, {0, -1}, {-1, 0});
    corner({l, b}, {1, 0}, {0, -1});
    corner({l, t}, {0, 1}, {1, 0});
    path.closeSubpath();
    return path;
}
