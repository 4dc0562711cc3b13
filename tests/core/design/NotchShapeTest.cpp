#include "design/NotchShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
struct RadiiCase {
    const char *name;
    QRectF rect;
    NotchShape shape;
    double top, bottom;
};

QList<QPointF> vertices(const QPainterPath &p)
{
    QList<QPointF> list;
    for (int i = 0; i < p.elementCount(); ++i)
        list.append(p.elementAt(i));
    return list;
}
}

TEST(NotchShape, ClampsRadiiToTheRectangle)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RadiiCase cases[] = {
        {"closed notch", {0, 0, 200, 32}, {6, 10}, 6, 10},
        {"open panel", {0, 0, 660, 308}, {11, 22}, 11, 22},
        {"narrow: a quarter of the width", {0, 0, 16, 32}, {6, 10}, 4, 4},
        {"low: half the height", {0, 0, 200, 8}, {6, 10}, 4, 4},
        {"bottom limited by height - t", {0, 0, 200, 20}, {6, 30}, 6, 14},
        {"bottom limited by half width - t", {0, 0, 40, 100}, {6, 30}, 6, 14},
        {"negative bottom draws square corners", {0, 0, 200, 32}, {6, -4}, 6, 0},
        {"NaN bottom draws square corners", {0, 0, 200, 32}, {6, nan}, 6, 0},
        {"zero size", {0, 0, 0, 0}, {6, 10}, 0, 0},
        {"negative fillet is kept", {0, 0, 200, 32}, {-2, 10}, -2, 10},
    };
    for (const auto &c : cases) {
        const auto r = c.shape.effectiveRadii(c.rect);
        EXPECT_DOUBLE_EQ(r.top, c.top) << c.name;
        EXPECT_DOUBLE_EQ(r.bottom, c.bottom) << c.name;
    }
}

TEST(NotchShape, BodyIsNarrowerThanTheTopEdge)
{
    const QRectF rect(10, 5, 200, 32);
    const QPainterPath path = NotchShape{6, 10}.path(rect);
    // Move, four curves (stored as cubics: two controls and an end each), three lines, and the
    // closing top edge back to the start.
    const QList<QPointF> v = vertices(path);
    ASSERT_EQ(v.size(), 1 + 4 * 3 + 3 + 1);
    EXPECT_EQ(v[0], QPointF(10, 5));
    EXPECT_EQ(v[3], QPointF(16, 11)); // into the body at (minX + t, minY + t)
    EXPECT_EQ(v[4], QPointF(16, 27)); // left side runs down to maxY - b
    EXPECT_EQ(v[7], QPointF(26, 37)); // bottom-left corner ends on the bottom edge
    EXPECT_EQ(v[8], QPointF(194, 37));
    EXPECT_EQ(v[11], QPointF(204, 27)); // right side at maxX - t
    EXPECT_EQ(v[12], QPointF(204, 11));
    EXPECT_EQ(v[15], QPointF(210, 5)); // top-right corner
    EXPECT_EQ(v[16], QPointF(10, 5));
    // The quadratic's control point (minX + t, minY) gives cubic controls 2/3 of the way there.
    EXPECT_NEAR(v[1].x(), 14, 1e-9);
    EXPECT_NEAR(v[1].y(), 5, 1e-9);
    EXPECT_EQ(path.boundingRect(), rect);
    // The top edge spans the full width, the body only width - 2t.
    EXPECT_TRUE(path.contains(QPointF(100, 5.5)));
    EXPECT_FALSE(path.contains(QPointF(12, 30)));
    EXPECT_TRUE(path.contains(QPointF(20, 30)));
}

TEST(NotchShape, ZeroRectangleGivesADegenerateClosedPath)
{
    const QPainterPath path = NotchShape{6, 10}.path(QRectF(30, 40, 0, 0));
    for (const QPointF &p : vertices(path))
        EXPECT_EQ(p, QPointF(30, 40));
}

TEST(NotchShape, InterpolatesBothRadiiTogether)
{
    const NotchShape closed{6, 10}, open{11, 22};
    EXPECT_EQ(NotchShape::interpolated(closed, open, 0), closed);
    EXPECT_EQ(NotchShape::interpolated(closed, open, 1), open);
    const NotchShape mid = NotchShape::interpolated(closed, open, 0.5);
    EXPECT_DOUBLE_EQ(mid.topFillet, 8.5);
    EXPECT_DOUBLE_EQ(mid.bottomRadius, 16);
}
