#include "PointerTracking.h"

#include <gtest/gtest.h>

using Event = PointerTracking::Event;

TEST(PointerTracking, EnterMoveAndExitFollowTheRectangle)
{
    PointerTracking t;
    EXPECT_EQ(t.setRect(QRectF(10, 0, 100, 32), std::nullopt), Event::none);
    EXPECT_EQ(t.move(QPointF(5, 5)), Event::none);
    EXPECT_EQ(t.move(QPointF(10, 0)), Event::entered); // the minimum edges are inside
    EXPECT_EQ(t.move(QPointF(50, 5)), Event::moved);
    EXPECT_EQ(t.move(QPointF(110, 5)), Event::exited); // the maximum edge is outside
    EXPECT_EQ(t.move(std::nullopt), Event::none);
}

TEST(PointerTracking, AShrinkingRectangleLeavesAStillPointerOutside)
{
    PointerTracking t;
    t.setRect(QRectF(0, 0, 676, 316), std::nullopt);
    ASSERT_EQ(t.move(QPointF(600, 200)), Event::entered);
    // Closing shrinks the area away from the pointer: that is a leave, once.
    EXPECT_EQ(t.setRect(QRectF(288, 0, 204, 32), QPointF(600, 200)), Event::exited);
    EXPECT_EQ(t.move(QPointF(600, 201)), Event::none);
    // Growing under a still pointer enters only once it moves.
    EXPECT_EQ(t.setRect(QRectF(0, 0, 676, 316), QPointF(600, 201)), Event::none);
    EXPECT_EQ(t.move(QPointF(600, 202)), Event::entered);
    // An empty rectangle holds nothing.
    EXPECT_EQ(t.setRect(QRectF(), QPointF(600, 202)), Event::exited);
}
