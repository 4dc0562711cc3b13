/*
 * Checks the arithmetic behind two small charts. Sparkline scales values to points in a given
 * size, and its line and area build paths from those points. GaugeRing turns an optional fraction
 * into a load level, a ring length and a text, each derived from the fraction on its own.
 */
#include "design/Charts.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Sparkline, FewerThanTwoValuesGiveNothing)
{
    EXPECT_TRUE(Sparkline::points({}, {100, 16}).isEmpty());
    EXPECT_TRUE(Sparkline::points({0.4}, {100, 16}).isEmpty());
    EXPECT_TRUE(Sparkline::area({}, 16).isEmpty());
}

TEST(Sparkline, PointsSpanTheWidthAndKeepOneAndAHalfPointsOffTheEdges)
{
    // x is spread evenly, 100 / 2 = 50 per step. With 1.5 kept free at top and bottom, 16 leaves
    // 13 for the values, so 2 between 1 and 3 has t = 0.5 and y = 14.5 - 6.5 = 8.
    const auto pts = Sparkline::points({1, 3, 2}, {100, 16});
    ASSERT_EQ(pts.size(), 3);
    EXPECT_EQ(pts[0], QPointF(0, 14.5)); // minimum on the bottom line
    EXPECT_EQ(pts[1], QPointF(50, 1.5)); // maximum on the top line
    EXPECT_EQ(pts[2], QPointF(100, 8)); // halfway
}

TEST(Sparkline, ScaleEdgeCases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        QList<double> values;
        QSizeF size;
        std::optional<Sparkline::Domain> domain;
        QList<double> ys;
    } cases[] = {
        // Equal values: span 0.08, every t = 0, a flat line on the bottom.
        {"flat", {0.5, 0.5}, {40, 16}, std::nullopt, {14.5, 14.5}},
        // Domain 0...1: 2 is clamped to the top, 0.5 sits in the middle, -1 on the bottom.
        {"domain clamps", {0.5, 2, -1}, {40, 16}, Sparkline::Domain{0, 1}, {8, 1.5, 14.5}},
        // Two pixels high: a vertical extent of 1 pixel, from 1.5 to 2.5.
        {"tiny frame", {0, 1}, {40, 2}, std::nullopt, {2.5, 1.5}},
        // A tiny range still scales by at least 0.08.
        {"minimum span", {0, 0.04}, {40, 16}, std::nullopt, {14.5, 8}},
        {"NaN value on the bottom", {nan, 1, 0}, {40, 16}, Sparkline::Domain{0, 1}, {14.5, 1.5, 14.5}},
    };
    for (const auto &c : cases) {
        // In the minimum span case t is 0.04 / 0.08 = 0.5, which puts the second value at 8
        // instead of at the top.
        const auto pts = Sparkline::points(c.values, c.size, c.domain);
        ASSERT_EQ(pts.size(), c.ys.size()) << c.name;
        for (qsizetype i = 0; i < pts.size(); ++i)
            EXPECT_NEAR(pts[i].y(), c.ys[i], 1e-9) << c.name << " #" << i;
    }
}

TEST(Sparkline, AreaClosesDownToTheBottom)
{
    const QList<QPointF> pts{{0, 4}, {10, 2}, {20, 6}};
    const QPainterPath area = Sparkline::area(pts, 16);
    // Six elements: the start on the bottom line, the three points, the drop to the bottom at the
    // last x, and the closing line back to the start.
    ASSERT_EQ(area.elementCount(), 6);
    EXPECT_EQ(QPointF(area.elementAt(0)), QPointF(0, 16));
    EXPECT_EQ(QPointF(area.elementAt(1)), QPointF(0, 4));
    EXPECT_EQ(QPointF(area.elementAt(3)), QPointF(20, 6));
    EXPECT_EQ(QPointF(area.elementAt(4)), QPointF(20, 16));
    EXPECT_EQ(QPointF(area.elementAt(5)), QPointF(0, 16));
    EXPECT_EQ(Sparkline::line(pts).elementCount(), 3);
}

TEST(GaugeRing, LoadLevelRingAndValueText)
{
    using L = GaugeRing::Load;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<double> fraction;
        L load;
        double ring;
        const char *text;
    } cases[] = {
        {0.549, L::ok, 0.549, "55"}, {0.55, L::warn, 0.55, "55"}, {0.7999, L::warn, 0.7999, "80"},
        {0.8, L::high, 0.8, "80"},   {1.3, L::high, 1, "100"},    {-0.2, L::ok, 0, "0"},
        {0.005, L::ok, 0.005, "1"}, // halves round away from zero
        {0, L::ok, 0, "0"},          {nan, L::ok, 0, "0"},        {std::nullopt, L::none, 0, "—"},
    };
    // The level is chosen from the raw fraction, not from the rounded text: 0.549 and 0.55 both
    // read 55, but only the second is warn. Both limits, 0.55 and 0.8, belong to the higher level.
    // NaN counts as 0, while a missing value has a level and text of its own.
    for (const auto &c : cases) {
        const std::string name = c.fraction ? std::to_string(*c.fraction) : "none";
        EXPECT_EQ(GaugeRing::load(c.fraction), c.load) << name;
        EXPECT_DOUBLE_EQ(GaugeRing::ringFraction(c.fraction), c.ring) << name;
        EXPECT_EQ(GaugeRing::valueText(c.fraction), QString::fromUtf8(c.text)) << name;
    }
}
