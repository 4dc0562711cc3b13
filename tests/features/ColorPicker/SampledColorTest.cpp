/*
 * These tables fix how a colour's components become hex, rgb and hsl text, and what comes out for
 * components outside 0 to 1. Hex and rgb clamp each channel to a byte, while hsl works on the raw
 * components and gives a dash when they are out of range.
 */
#include "SampledColor.h"

#include <gtest/gtest.h>
#include <limits>

TEST(SampledColor, Texts)
{
    // Bytes round to nearest: 0.5 × 255 = 127.5 gives 128, or 80 in hex. For 0.2, 0.4, 0.8 the
    // spread is 0.6 and blue is the largest, so the hue is 60 × (4 − 0.2 / 0.6) = 220.
    const struct {
        SampledColor color;
        const char *hex, *rgb, *hsl;
    } cases[] = {
        {{1, 0.5, 0}, "#FF8000", "rgb(255, 128, 0)", "hsl(30, 100%, 50%)"},
        {{1, 1, 0.5}, "#FFFF80", "rgb(255, 255, 128)", "hsl(60, 100%, 75%)"},
        {{0.5, 0.5, 0.5}, "#808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)"},
        {{0, 0, 0}, "#000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)"},
        {{0.2, 0.4, 0.8}, "#3366CC", "rgb(51, 102, 204)", "hsl(220, 60%, 50%)"},
        // Red and green both the maximum: the red rule (g − b) / d.
        {{1, 1, 0}, "#FFFF00", "rgb(255, 255, 0)", "hsl(60, 100%, 50%)"},
        // A hue of 359.5° or more prints as 360.
        {{1, 0, 0.004}, "#FF0001", "rgb(255, 0, 1)", "hsl(360, 100%, 50%)"},
        // Out of range: clamped bytes, hsl from the raw components.
        {{1.2, -0.1, 0.5}, "#FF0080", "rgb(255, 0, 128)", "\u2014"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.color.hex(), c.hex);
        EXPECT_EQ(c.color.rgb(), c.rgb);
        EXPECT_EQ(c.color.hsl(), QString::fromUtf8(c.hsl));
    }
}

TEST(SampledColor, ChannelBytes)
{
    // Values are clamped to 0 and 255, and NaN becomes 0 instead of reaching an undefined
    // conversion to int.
    const struct {
        double component;
        int byte;
    } cases[] = {{0.5, 128}, {1.2, 255}, {1.0, 255}, {-0.1, 0}, {0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto &c : cases)
        EXPECT_EQ(SampledColor::channelByte(c.component), c.byte) << c.component;
}

TEST(SampledColor, HandEditedComponentsGiveADashNeverACrash)
{
    const double huge = 1e300;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Besides huge and non-finite values, plain ones such as 3, 2, 1 give the dash too: being
    // finite is not enough, they must be in range.
    const SampledColor cases[] = {
        {huge, 0, 0}, {-huge, 0, 0}, {huge, huge, 0}, {0, 0, -huge}, {inf, 0, 0}, {nan, 0.5, 0.2}, {3, 2, 1},
    };
    for (const SampledColor &c : cases) {
        EXPECT_EQ(c.hsl(), "\u2014") << c.r << " " << c.g << " " << c.b;
        // The hash and six digits, whatever the components are.
        EXPECT_EQ(c.hex().size(), 7);
    }
}

TEST(SampledColor, CheckMarkInk)
{
    EXPECT_TRUE((SampledColor{1, 1, 1}.isLight()));
    EXPECT_FALSE((SampledColor{0.1, 0.1, 0.15}.isLight()));
}
