#include "NotchRules.h"
#include "SnapZone.h"

#include <gtest/gtest.h>

namespace {
NotchLayout layoutFor(double notchWidth, const QRectF &screen = QRectF(0, 0, 1920, 1080))
{
    return NotchLayout{NotchGeometry{screen, notchWidth, 32, false}};
}
}

TEST(SnapLayout, TilesFlankTheNotchInListOrder)
{
    const auto tiles = SnapLayout::tiles(layoutFor(200));
    ASSERT_EQ(tiles.size(), 12);
    // side 230: left block centred on 115, right block on 545.
    const std::pair<SnapZone, QRectF> expected[] = {
        {SnapZone::leftHalf, QRectF(35.5, 35, 76, 42)},        {SnapZone::maximize, QRectF(118.5, 35, 76, 42)},
        {SnapZone::topLeft, QRectF(35.5, 84, 76, 42)},         {SnapZone::bottomLeft, QRectF(118.5, 84, 76, 42)},
        {SnapZone::leftThird, QRectF(35.5, 133, 76, 42)},      {SnapZone::leftTwoThirds, QRectF(118.5, 133, 76, 42)},
        {SnapZone::center, QRectF(465.5, 35, 76, 42)},         {SnapZone::rightHalf, QRectF(548.5, 35, 76, 42)},
        {SnapZone::topRight, QRectF(465.5, 84, 76, 42)},       {SnapZone::bottomRight, QRectF(548.5, 84, 76, 42)},
        {SnapZone::rightTwoThirds, QRectF(465.5, 133, 76, 42)}, {SnapZone::rightThird, QRectF(548.5, 133, 76, 42)},
    };
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(tiles[i].first, expected[i].first) << i;
        EXPECT_EQ(tiles[i].second, expected[i].second) << i;
    }
    // A wider notch moves both blocks outwards by the same amount.
    const auto wide = SnapLayout::tiles(layoutFor(240));
    EXPECT_EQ(wide[0].second.x(), 35.5 - 10);
    EXPECT_EQ(wide[6].second.x(), 465.5 + 10);
}

TEST(SnapLayout, ZonesHelpAndUnitRects)
{
    EXPECT_EQ(SnapZones::allCases().size(), 12);
    EXPECT_EQ(SnapZones::help(SnapZone::leftTwoThirds), QStringLiteral("Left two-thirds"));
    EXPECT_EQ(SnapZones::help(SnapZone::maximize), QStringLiteral("Maximize"));
    EXPECT_EQ(SnapZones::unitRect(SnapZone::center), QRectF(0.15, 0.11, 0.7, 0.78));
    EXPECT_EQ(SnapZones::unitRect(SnapZone::rightThird), QRectF(2.0 / 3.0, 0, 1.0 / 3.0, 1));
    EXPECT_EQ(SnapZones::unitRect(SnapZone::bottomLeft), QRectF(0, 0.5, 0.5, 0.5));
}

TEST(snapZoneAt, HitTestInScreenCoordinates)
{
    // Screen at x 1920, y 100; open panel 660 wide starts at 1920 + 960 - 330 = 2550.
    const NotchLayout layout = layoutFor(200, QRectF(1920, 100, 1920, 1080));
    const QSizeF open(660, 206);
    struct Row {
        QPointF point;
        std::optional<SnapZone> zone;
    };
    const Row rows[] = {
        {{2550 + 40, 100 + 40}, SnapZone::leftHalf},
        {{2550 + 35.5 - 4, 100 + 35 - 4}, SnapZone::leftHalf},     // enlarged corner
        {{2550 + 35.5 - 4.5, 100 + 50}, std::nullopt},              // just outside
        {{2550 + 115, 100 + 50}, SnapZone::leftHalf},               // overlap of neighbours: the first
        {{2550 + 116, 100 + 50}, SnapZone::maximize},
        {{2550 + 470, 100 + 140}, SnapZone::rightTwoThirds},
        {{2550 + 330, 100 + 50}, std::nullopt},                     // under the notch
        {{2550 + 600, 100 + 178.5}, SnapZone::rightThird},          // 4 below the last row
        {{2550 + 600, 100 + 179}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(NotchRules::snapZoneAt(row.point, layout, open), row.zone) << row.point.x() << "," << row.point.y();
}
