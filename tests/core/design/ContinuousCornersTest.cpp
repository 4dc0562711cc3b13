/*
 * Checks the rounded rectangle path by its bounds and by sample points near corners and edges,
 * from zero radius to one far too large.
 */
#include "design/ContinuousCorners.h"

#include <gtest/gtest.h>

TEST(ContinuousCorners, StaysInsideTheRectangleAndRoundsTheCorners)
{
    const QRectF rect(0, 0, 120, 80);
    const QPainterPath path = ContinuousCorners::roundedRect(rect, 11);
    EXPECT_TRUE(ContinuousCorners::fits(rect, 11));
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), 0, 1e-9);
    EXPECT_NEAR(bounds.top(), 0, 1e-9);
    EXPECT_NEAR(bounds.right(), 120, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 80, 1e-9);
    // These points lie half a unit in from each corner, within the rectangle but beyond the
    // rounding.
    for (const QPointF corner : {QPointF(0.5, 0.5), QPointF(119.5, 0.5), QPointF(0.5, 79.5), QPointF(119.5, 79.5)})
        EXPECT_FALSE(path.contains(corner)) << corner.x() << "," << corner.y();
    EXPECT_TRUE(path.contains(QPointF(60, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(0.5, 40)));
    EXPECT_TRUE(path.contains(QPointF(4, 4))); // smooth corners bulge past a circular arc
}

TEST(ContinuousCorners, ZeroRadiusIsASquareAndLargeRadiusACapsule)
{
    const QRectF rect(0, 0, 30, 18);
    EXPECT_TRUE(ContinuousCorners::roundedRect(rect, 0).contains(QPointF(0.2, 0.2)));
    // 9 is half the height of 18, where a circular arc would just fit, yet a smooth corner does
    // not.
    EXPECT_FALSE(ContinuousCorners::fits(rect, 9));
    // A radius of 50 must not push the outline past the rectangle; the ends become rounded
    // instead, so 1, 1 is outside and 1, 9 inside.
    const QPainterPath capsule = ContinuousCorners::roundedRect(rect, 50);
    EXPECT_EQ(capsule.boundingRect(), rect);
    EXPECT_FALSE(capsule.contains(QPointF(1, 1)));
    EXPECT_TRUE(capsule.contains(QPointF(1, 9)));
    EXPECT_TRUE(ContinuousCorners::roundedRect(QRectF(), 5).isEmpty());
}
