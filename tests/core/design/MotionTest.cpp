/*
 * Checks the formulas behind the moving parts of the interface: visualizer bars, scrolling text,
 * status dots and a breathing glow. Each takes the time in seconds as an argument and keeps no
 * state between calls in these tests, so a test can jump to any phase of a cycle. The first test
 * fixes the epoch of those seconds.
 */
#include "design/Motion.h"

#include <gtest/gtest.h>

TEST(Motion, ReferenceSecondsCountFrom2001)
{
    EXPECT_DOUBLE_EQ(Motion::referenceSeconds(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC)), 10);
    EXPECT_DOUBLE_EQ(Motion::referenceSeconds(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)), 86400);
}

TEST(VisualizerBars, MovingBarsStayBetweenThreeTenthsAndFullStillBarsAtPointEighteen)
{
    EXPECT_DOUBLE_EQ(VisualizerBars::level(0, 0, true), 0.3);
    // Both start outside the possible range, so the first sample replaces them. They then gather
    // the extremes over all seven bars together.
    double lo = 2, hi = -1;
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(VisualizerBars::level(i, 123.4, false), 0.18);
        for (double t = 0; t < 20; t += 0.013) {
            const double h = VisualizerBars::level(i, t, true);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    }
    EXPECT_GE(lo, 0.3);
    EXPECT_LE(hi, 1.0);
    EXPECT_GT(hi, 0.9); // the full range is actually used
    EXPECT_LT(lo, 0.32);
}

TEST(VisualizerBars, BarsNeverDrawUnderThreePoints)
{
    // 0.18 of 10 is 1.8, which is raised to the minimum of 3; 0.18 of 30 is 5.4 and stays as it
    // is.
    EXPECT_DOUBLE_EQ(VisualizerBars::barHeight(0.18, 10), 3);
    EXPECT_DOUBLE_EQ(VisualizerBars::barHeight(0.18, 30), 0.18 * 30);
    EXPECT_DOUBLE_EQ(VisualizerBars::barHeight(1, 14), 14);
}

TEST(MarqueeText, RestsTwoSecondsThenScrollsOneStripWithoutAJump)
{
    EXPECT_FALSE(MarqueeText::scrolls(100, 100));
    EXPECT_TRUE(MarqueeText::scrolls(101, 100));
    const double w = 78; // cycle = (78 + 42) / 30 + 2 = 6 s
    EXPECT_DOUBLE_EQ(MarqueeText::cycle(w), 6);
    const double base = 6 * 100000; // any whole number of cycles: instances move in step
    // After two seconds at rest the text moves left by 30 a second: at 5.5 s it has moved 3.5 × 30
    // = 105. At 9 s it is 3 s into the second cycle, so it stands at -30 again.
    struct {
        double t, offset;
    } cases[] = {
        {0, 0}, {1.9, 0}, {2, 0}, {3, -30}, {5.5, -105}, {6, 0}, {9, -30},
    };
    for (auto c : cases)
        EXPECT_NEAR(MarqueeText::offset(w, base + c.t), c.offset, 1e-6) << c.t;
    // Just before the wrap the second copy stands where the first started.
    EXPECT_NEAR(MarqueeText::offset(w, base + 6 - 1e-7), -(w + 42), 1e-4);
}

TEST(StatusDot, PulsesByKindAndStandsStillUnderReduceMotion)
{
    using K = StatusDot::Kind;
    // The product is 2760 s, which is 1150 periods of 2.4 s and 2400 periods of 1.15 s. Both
    // pulses are then at their midpoint.
    const double t = 2.4 * 1.15 * 1000; // a whole number of both periods: sine 0
    auto running = StatusDot::look(K::running, t, false);
    auto waiting = StatusDot::look(K::waiting, t, false);
    EXPECT_NEAR(running.opacity, 0.775, 1e-9);
    EXPECT_DOUBLE_EQ(running.scale, 1);
    EXPECT_DOUBLE_EQ(running.glowOpacity, 0);
    EXPECT_NEAR(waiting.opacity, 0.725, 1e-9);
    EXPECT_NEAR(waiting.scale, 1.01, 1e-9);
    EXPECT_DOUBLE_EQ(waiting.glowOpacity, 0.6);
    // Peak of the waiting pulse: a quarter period later.
    waiting = StatusDot::look(K::waiting, t + 1.15 / 4, false);
    EXPECT_NEAR(waiting.opacity, 1, 1e-9);
    EXPECT_NEAR(waiting.scale, 1.12, 1e-9);

    // Reduced motion removes the pulse from every kind, but the waiting dot keeps its glow, so it
    // still stands out.
    for (K kind : {K::running, K::waiting, K::alert, K::idle}) {
        for (double at : {0.3, 1.7}) {
            const auto still = StatusDot::look(kind, at, true);
            EXPECT_DOUBLE_EQ(still.opacity, 1);
            EXPECT_DOUBLE_EQ(still.scale, 1);
            EXPECT_DOUBLE_EQ(still.glowOpacity, kind == K::waiting ? 0.6 : 0);
        }
        EXPECT_FALSE(StatusDot::animates(kind, true));
    }
    EXPECT_DOUBLE_EQ(StatusDot::look(K::alert, 0.6, false).opacity, 1);
    EXPECT_FALSE(StatusDot::animates(K::alert, false));
    EXPECT_FALSE(StatusDot::animates(K::idle, false));
    EXPECT_TRUE(StatusDot::animates(K::running, false));
    EXPECT_TRUE(StatusDot::animates(K::waiting, false));
}

TEST(BloomView, BreathesWhilePlayingAndRestsAtItsBrightest)
{
    // The sine has a period of 6.5 s and runs 0.07 either side of 0.93. A quarter period gives the
    // peak of 1, three quarters the low of 0.86.
    EXPECT_NEAR(BloomView::breathing(6.5 * 10 + 6.5 / 4, true, false), 1, 1e-9);
    EXPECT_NEAR(BloomView::breathing(6.5 * 10 + 3 * 6.5 / 4, true, false), 0.86, 1e-9);
    EXPECT_NEAR(BloomView::breathing(6.5 * 10, true, false), 0.93, 1e-9);
    // Taken at the low point on purpose: if the glow were still breathing, this would give 0.86
    // instead of 1.
    EXPECT_DOUBLE_EQ(BloomView::breathing(6.5 * 10 + 3 * 6.5 / 4, false, false), 1);
    EXPECT_DOUBLE_EQ(BloomView::breathing(6.5 * 10 + 3 * 6.5 / 4, true, true), 1);
}
