/*
 * Checks how a pointer drag over a bar of a given width becomes a value between 0 and 1. Press,
 * move and release each take an x and a width; each step of a drag writes a value, and its release
 * also commits one. The fixture records both signals, so the tests compare whole sequences and not
 * just the last value. Cancel ends a drag without a commit.
 */
#include "design/ScrubberGesture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {
class ScrubberGestureTest : public testing::Test {
protected:
    QList<double> written() const
    {
        QList<double> list;
        for (const auto &args : writes)
            list.append(args.at(0).toDouble());
        return list;
    }
    QList<double> commits() const
    {
        QList<double> list;
        for (const auto &args : commitSpy)
            list.append(args.at(0).toDouble());
        return list;
    }

    // Declared before the spies: members are built in declaration order, and both spies take this
    // object's address.
    ScrubberGesture gesture;
    QSignalSpy writes{&gesture, &ScrubberGesture::valueWritten};
    QSignalSpy commitSpy{&gesture, &ScrubberGesture::committed};
};
}

TEST(ScrubberGesture, DrawnPositionIsLimitedToZeroOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        double value, position;
    } cases[] = {
        {0.25, 0.25}, {1.4, 1}, {-0.2, 0}, {nan, 0}, {0, 0}, {1, 1},
    };
    // NaN equals nothing, so a NaN result would fail here; the NaN row must come out as a real 0.
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(ScrubberGesture::position(c.value), c.position) << c.value;
}

TEST_F(ScrubberGestureTest, AClickJumpsAndCommitsOnce)
{
    gesture.press(50, 200);
    EXPECT_TRUE(gesture.dragging());
    EXPECT_TRUE(commitSpy.isEmpty());
    gesture.release(50, 200);
    EXPECT_FALSE(gesture.dragging());
    // 50 / 200 = 0.25 is written at press and again at release, while only the release commits.
    EXPECT_EQ(written(), (QList<double>{0.25, 0.25}));
    EXPECT_EQ(commits(), QList<double>{0.25});
}

TEST_F(ScrubberGestureTest, ADragWritesContinuouslyAndCommitsClampedAtRelease)
{
    gesture.press(20, 200);
    gesture.move(100, 200);
    gesture.move(260, 200); // dragged off the right end
    EXPECT_TRUE(commitSpy.isEmpty());
    gesture.release(300, 200);
    EXPECT_EQ(written(), (QList<double>{0.1, 0.5, 1, 1}));
    EXPECT_EQ(commits(), QList<double>{1});

    gesture.press(40, 200);
    gesture.release(-30, 200); // released off the left end
    EXPECT_EQ(written().last(), 0);
    EXPECT_EQ(commits(), (QList<double>{1, 0}));
    gesture.release(10, 200); // a stray release without a press commits nothing
    EXPECT_EQ(commitSpy.count(), 2);
}

TEST_F(ScrubberGestureTest, ZeroWidthNeverWritesOutsideZeroOne)
{
    gesture.press(3, 0);
    gesture.move(0, 0);
    gesture.move(-2, 0);
    gesture.release(0.5, 0);
    // With no width to divide by, a positive x gives 1 and a zero or negative x gives 0.
    EXPECT_EQ(written(), (QList<double>{1, 0, 0, 1}));
    for (double v : written())
        EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(commits(), QList<double>{1});
}

TEST_F(ScrubberGestureTest, CancelEndsTheDragWithoutCommit)
{
    QSignalSpy dragging(&gesture, &ScrubberGesture::draggingChanged);
    gesture.press(10, 100);
    gesture.move(20, 100);
    gesture.cancel();
    EXPECT_FALSE(gesture.dragging());
    // One change at press and one at cancel; the move between them leaves the flag alone.
    EXPECT_EQ(dragging.count(), 2);
    EXPECT_TRUE(commitSpy.isEmpty());
}
