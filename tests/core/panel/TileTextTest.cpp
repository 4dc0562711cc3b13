/*
 * Checks the small text and number rules behind the dashboard tiles: load bars, "more" counters,
 * whole numbers and trimming. A bar is built once from an optional fraction, and its number, load
 * and width all derive from that clamped value. The QML wrapper is tested apart, because there a
 * missing value arrives as a variant and not as an empty optional.
 */
#include "panel/TileText.h"

#include "DS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TileText;

namespace {
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();
using Load = StatBar::Load;
}

TEST(TileText, StatBarClampsOnceAndUsesTheClampedFractionForNumberColourAndWidth)
{
    struct Case {
        std::optional<double> value;
        QString number;
        Load load;
        // A present value gets at least 3, even when it is 0, so a width of 0 marks a missing
        // value only.
        double fill; // in a bar 100 wide; 0: no fill at all
    };
    // Number and load may seem to disagree at a limit: 0.7999 reads 80 but stays warn, since the
    // load compares the fraction and not the rounded number. Values that are not finite count as
    // 0, so infinity does not become 100.
    const Case cases[] = {
        {0.549, "55", Load::ok, 54.9}, // below 55 by colour, 55 by rounding
        {0.55, "55", Load::warn, 55},  {0.7999, "80", Load::warn, 79.99},
        {0.8, "80", Load::high, 80},   {1.7, "100", Load::high, 100},
        {-0.2, "0", Load::ok, 3},      {notANumber, "0", Load::ok, 3},
        {infinity, "0", Load::ok, 3},  {std::nullopt, "—", Load::ok, 0},
        {0.005, "1", Load::ok, 3}, // half away from zero; the 3 pt floor
    };
    for (const Case &c : cases) {
        const StatBar bar = statBar(c.value);
        const QString name = c.value ? QString::number(*c.value) : QStringLiteral("none");
        EXPECT_EQ(bar.number, c.number) << name.toStdString();
        EXPECT_EQ(bar.load, c.load) << name.toStdString();
        // Compared with a tolerance, as a product such as 0.549 * 100 need not be exact in binary.
        EXPECT_NEAR(bar.fillWidth(100), c.fill, 1e-9) << name.toStdString();
        EXPECT_EQ(bar.hasValue, c.value.has_value());
    }
    EXPECT_EQ(loadColor(Load::ok), DS::Load::ok());
    EXPECT_EQ(loadColor(Load::warn), DS::Load::warn());
    EXPECT_EQ(loadColor(Load::high), DS::Load::high());
    // A bar with no room still shows its floor, never a negative or NaN width.
    EXPECT_EQ(statBar(0.5).fillWidth(notANumber), 3);
    EXPECT_EQ(statBar(0.5).fillWidth(-20), 3);
}

// What QML hands the bar: undefined or null is no value, a number is one.
TEST(TileText, TheQmlStatBarReadsUndefinedAndNullAsNoValue)
{
    const TileTextQml rules;
    // The two shapes of nothing: an invalid variant for undefined and one holding a null pointer
    // for null.
    for (const QVariant &none : {QVariant(), QVariant::fromValue(nullptr)}) {
        EXPECT_FALSE(rules.statBar(none).value("hasValue").toBool());
        EXPECT_EQ(rules.statBar(none).value("number").toString(), "—");
        EXPECT_EQ(rules.statFill(none, 100), 0);
    }
    const QVariantMap bar = rules.statBar(0.9);
    EXPECT_TRUE(bar.value("hasValue").toBool());
    EXPECT_EQ(bar.value("number").toString(), "90");
    EXPECT_EQ(bar.value("color").value<QColor>(), DS::Load::high());
    EXPECT_DOUBLE_EQ(bar.value("fraction").toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(rules.statFill(0.9, 100), 90);
}

TEST(TileText, MoreTextCountsOnlyWhatIsLeftOut)
{
    EXPECT_EQ(moreText(3, 2), "+1 more");
    EXPECT_EQ(moreText(7, 3), "+4 more");
    // When everything fits, or fewer items exist than are shown, the text is empty and not "+0
    // more" or a negative count.
    EXPECT_EQ(moreText(2, 2), "");
    EXPECT_EQ(moreText(0, 3), "");
}

TEST(TileText, WholePartIsZeroForWhatIsNotFiniteAndClampsTheRest)
{
    // The fraction is cut toward zero, so -1.9 gives -1. 1e300 does not fit a qint64 and must be
    // limited to 1000 before the conversion, which would otherwise be undefined.
    const std::pair<double, qint64> cases[] = {
        {1.9, 1}, {-1.9, -1}, {notANumber, 0}, {infinity, 0}, {-infinity, 0}, {1e300, 1000}, {-1e300, -1000},
    };
    for (const auto &[value, whole] : cases)
        EXPECT_EQ(wholePart(value, 1000), whole) << value;
}

TEST(TileText, TrimSpacesLeavesOtherWhiteSpace)
{
    // No-break and ideographic spaces go along with tabs, but line breaks stay, unlike with
    // QString::trimmed.
    EXPECT_EQ(trimSpaces(" \t\u00a0text\u3000 "), "text");
    EXPECT_EQ(trimSpaces("\rtext\n"), "\rtext\n");
    EXPECT_EQ(trimSpaces(" \t "), "");
}
