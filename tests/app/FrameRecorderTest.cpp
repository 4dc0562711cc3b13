#include "FrameRecorder.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {
// The render loop's signals, in the order it emits them for one new frame.
void drawFrame(QQuickWindow &window)
{
    Q_EMIT window.beforeSynchronizing();
    Q_EMIT window.frameSwapped();
}
}

TEST(FrameRecorder, FirstFrameIsTheFirstSwapAndStaysSo)
{
    QQuickWindow window;
    FrameRecorder recorder(&window);
    EXPECT_FALSE(recorder.firstFrame());

    drawFrame(window);
    const auto first = recorder.firstFrame();
    ASSERT_TRUE(first);
    EXPECT_GT(first->wallMicros, 1'700'000'000'000'000); // after 2023, in microseconds
    EXPECT_GT(first->cpuMicros, 0);

    drawFrame(window);
    EXPECT_EQ(recorder.firstFrame()->wallMicros, first->wallMicros);
    EXPECT_EQ(recorder.firstFrame()->cpuMicros, first->cpuMicros);
}

TEST(FrameRecorder, RecordsOnlyNewFramesSinceRecordWasCalled)
{
    QQuickWindow window;
    FrameRecorder recorder(&window);
    drawFrame(window);
    EXPECT_TRUE(recorder.frames().empty()) << "nothing is kept before recording starts";

    recorder.record();
    drawFrame(window);
    // Shown again after an expose, without a new scene: not a frame.
    Q_EMIT window.frameSwapped();
    drawFrame(window);
    const auto frames = recorder.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_LT(frames[0].intervalMs, 0) << "the first recorded frame has no frame before it";
    EXPECT_GE(frames[1].intervalMs, 0);
    EXPECT_GE(frames[0].renderMs, 0);

    recorder.record();
    EXPECT_TRUE(recorder.frames().empty());
    drawFrame(window);
    EXPECT_LT(recorder.frames().at(0).intervalMs, 0) << "a new recording does not time from the old one's last frame";
}

TEST(FrameRecorder, DescribesCountIntervalsAndRenderTimes)
{
    EXPECT_EQ(FrameRecorder::describe({}), QStringLiteral("0 - -"));
    EXPECT_EQ(FrameRecorder::describe({{-1, 2.25}, {16.04, 3.0}, {33.36, 12.0}}),
              QStringLiteral("3 16.0,33.4 2.3,3.0,12.0"));
}

// A switch is timed from the moment it was asked for until the frame drawing its motion's end:
// a stall before the first frame counts, the frames after the motion do not.
TEST(FrameRecorder, ARecordingFromNowTimesTheFirstFrameFromTheCallAndEndsAfterTheFrameAsked)
{
    QQuickWindow window;
    FrameRecorder recorder(&window);
    recorder.recordFromNow();
    drawFrame(window);
    drawFrame(window);
    recorder.stopAfterNextFrame();
    EXPECT_TRUE(recorder.isRecording());
    drawFrame(window);
    EXPECT_FALSE(recorder.isRecording());
    drawFrame(window);
    const auto frames = recorder.frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_GE(frames[0].intervalMs, 0) << "the first frame is timed from the call";

    recorder.record();
    recorder.stopAfterNextFrame();
    recorder.record();
    drawFrame(window);
    drawFrame(window);
    EXPECT_EQ(recorder.frames().size(), 2u) << "a new recording forgets the old one's end";
}
