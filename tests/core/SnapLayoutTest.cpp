/*
 * Pins the geometry of window snapping: where the twelve tiles sit on either side of the notch,
 * which tile a point hits, and which window frame a zone gives. The cases build their geometry
 * from a notch width and a screen rectangle, so the expected numbers can be worked out by hand.
 * Tile rectangles are relative to the open panel, while hit tests and activation areas use screen
 * coordinates. The last case checks the same rectangles as SnapTiles hands them to views.
 */
#include "FakeMouseButtons.h"
#include "ManualScheduler.h"
#include "NotchRules.h"
#include "NotchViewModel.h"
#include "SnapTiles.h"
#include "SnapZone.h"

#include <gtest/gtest.h>

namespace {
// The notch height stays at 32. The default screen starts at 0, 0, so cases about a screen offset
// pass their own.
NotchLayout layoutFor(double notchWidth, const QRectF &screen = QRectF(0, 0, 1920, 1080))
{
    return NotchLayout{NotchGeometry{screen, notchWidth, 32, false}};
}
}

TEST(SnapLayout, TilesFlankTheNotchInListOrder)
{
    // The side comes from the 660 wide open panel: (660 - 200) / 2 = 230. A block is two 76 wide
    // tiles with a gap of 7, so 159 wide, and starts at 115 - 79.5 = 35.5. Rows are 42 + 7 = 49
    // apart.
    const auto tiles = SnapLayout::tiles(layoutFor(200));
    ASSERT_EQ(tiles.size(), 12);
    // side 230: left block centred on 115, right block on 545.
    const std::pair<SnapZone, QRectF> expected[] = {
        {SnapZone::leftHalf, QRectF(35.5, 35, 76, 42)},         {SnapZone::maximize, QRectF(118.5, 35, 76, 42)},
        {SnapZone::topLeft, QRectF(35.5, 84, 76, 42)},          {SnapZone::bottomLeft, QRectF(118.5, 84, 76, 42)},
        {SnapZone::leftThird, QRectF(35.5, 133, 76, 42)},       {SnapZone::leftTwoThirds, QRectF(118.5, 133, 76, 42)},
        {SnapZone::center, QRectF(465.5, 35, 76, 42)},          {SnapZone::rightHalf, QRectF(548.5, 35, 76, 42)},
        {SnapZone::topRight, QRectF(465.5, 84, 76, 42)},        {SnapZone::bottomRight, QRectF(548.5, 84, 76, 42)},
        {SnapZone::rightTwoThirds, QRectF(465.5, 133, 76, 42)}, {SnapZone::rightThird, QRectF(548.5, 133, 76, 42)},
    };
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(tiles[i].first, expected[i].first) << i;
        EXPECT_EQ(tiles[i].second, expected[i].second) << i;
    }
    // A wider notch moves both blocks outwards by the same amount.
    const auto wide = SnapLayout::tiles(layoutFor(240));
    // The side shrinks to (660 - 240) / 2 = 210 and its centre to 105, 10 less than 115. The right
    // centre moves to 210 + 240 + 105 = 555, 10 more than 545.
    EXPECT_EQ(wide[0].second.x(), 35.5 - 10);
    EXPECT_EQ(wide[6].second.x(), 465.5 + 10);
}

TEST(SnapLayout, ZonesHelpAndUnitRects)
{
    EXPECT_EQ(SnapZones::allCases().size(), 12);
    EXPECT_EQ(SnapZones::help(SnapZone::leftTwoThirds), QStringLiteral("Left two-thirds"));
    EXPECT_EQ(SnapZones::help(SnapZone::maximize), QStringLiteral("Maximize"));
    // Unit rects are fractions of the target area. The centre zone has equal margins: 0.15 + 0.7 +
    // 0.15 and 0.11 + 0.78 + 0.11 both make 1.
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
    // A tile is hit up to 4 outside its edges. With a gap of 7, neighbours overlap from 114.5 to
    // 115.5, so 115 goes to the earlier tile and 116 to the later one. The last row reaches to 175
    // + 4 = 179, and that edge itself is already outside.
    const Row rows[] = {
        {{2550 + 40, 100 + 40}, SnapZone::leftHalf},
        {{2550 + 35.5 - 4, 100 + 35 - 4}, SnapZone::leftHalf}, // enlarged corner
        {{2550 + 35.5 - 4.5, 100 + 50}, std::nullopt}, // just outside
        {{2550 + 115, 100 + 50}, SnapZone::leftHalf}, // overlap of neighbours: the first
        {{2550 + 116, 100 + 50}, SnapZone::maximize},
        {{2550 + 470, 100 + 140}, SnapZone::rightTwoThirds},
        {{2550 + 330, 100 + 50}, std::nullopt}, // under the notch
        {{2550 + 600, 100 + 178.5}, SnapZone::rightThird}, // 4 below the last row
        {{2550 + 600, 100 + 179}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(NotchRules::snapZoneAt(row.point, layout, open), row.zone) << row.point.x() << "," << row.point.y();
}

TEST(SnapLayout, ActivationBandAndPanelZoneWithTheirEdges)
{
    // Screen at x 1920, y 100, notch 196 x 32: band max(556, 960) = 960 wide, 32 + 120 high.
    const NotchGeometry g = layoutFor(196, QRectF(1920, 100, 1920, 1080)).geometry;
    // The 556 is 196 + 360 and loses to half the screen width. In the next case 200 + 360 = 560
    // beats 400, and 20 + 120 = 140 is raised to 150.
    EXPECT_EQ(SnapLayout::activationZone(g), QRectF(1920 + 480, 100, 960, 152));
    // A short notch still gives a band 150 high; a wide one widens the band past half the screen.
    EXPECT_EQ(SnapLayout::activationZone(NotchGeometry{QRectF(0, 0, 800, 600), 200, 20, false}),
              QRectF(400 - 280, 0, 560, 150));
    // The panel zone adds 60 on either side of the open panel and 70 below it: 660 + 120 = 780 and
    // 206 + 70 = 276.
    EXPECT_EQ(SnapLayout::panelZone(g, QSizeF(660, 206)), QRectF(1920 + 960 - 390, 100, 780, 276));

    // Half-open: the left and top edges are inside, the right and bottom edges outside.
    const QRectF band = SnapLayout::activationZone(g);
    struct Row {
        QPointF point;
        bool inside;
    };
    const Row rows[] = {
        {band.topLeft(), true},
        {{band.right() - 0.01, band.bottom() - 0.01}, true},
        {{band.right(), band.top()}, false},
        {{band.left(), band.bottom()}, false},
        {{band.left() - 0.01, band.top()}, false},
        {{band.center().x(), band.top() - 0.01}, false},
    };
    // QRectF::contains counts the right and bottom edges as inside, so it cannot stand in for
    // SnapLayout::contains here.
    for (const Row &row : rows)
        EXPECT_EQ(SnapLayout::contains(band, row.point), row.inside) << row.point.x() << "," << row.point.y();
}

TEST(SnapLayout, FrameOnTheVisibleFrameRoundsHalvesAwayFromZero)
{
    // A 1440 x 900 screen whose top 25 rows are a panel bar: visible frame 1440 x 875 below it.
    const QRectF visible(0, 25, 1440, 875);
    struct Row {
        SnapZone zone;
        QRect frame;
    };
    // The unit rect is scaled, then moved by the visible frame's origin: the centre zone's y is
    // 0.11 * 875 + 25 = 121.25. Position and size are rounded separately, so 462.5 gives 463 and
    // 437.5 gives 438.
    const Row rows[] = {
        {SnapZone::center, QRect(216, 121, 1008, 683)}, // 121.25 and 682.5
        {SnapZone::bottomRight, QRect(720, 463, 720, 438)}, // 462.5 and 437.5
        {SnapZone::rightThird, QRect(960, 25, 480, 875)},   {SnapZone::leftHalf, QRect(0, 25, 720, 875)},
        {SnapZone::maximize, QRect(0, 25, 1440, 875)},      {SnapZone::leftTwoThirds, QRect(0, 25, 960, 875)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(SnapZones::frameOn(row.zone, visible), row.frame) << SnapZones::help(row.zone).toStdString();
    // Left of or above the primary screen halves still go away from zero (-1440.5 → -1441).
    EXPECT_EQ(SnapZones::frameOn(SnapZone::rightHalf, QRectF(-1441, 0, 1, 3)).x(), -1441);
    // Here y is -101 + 0.5 = -100.5; rounding halves upwards would give -100.
    EXPECT_EQ(SnapZones::frameOn(SnapZone::bottomLeft, QRectF(0, -101, 10, 1)).y(), -101);
}

TEST(SnapLayout, MiniatureBlocksStayClearOfTheOutline)
{
    // The 60 x 26 area inside a 76 x 42 tile.
    const QSizeF area(60, 26);
    EXPECT_EQ(SnapLayout::miniBlock(SnapZone::maximize, area), QRectF(1.5, 1.5, 57, 23));
    EXPECT_EQ(SnapLayout::miniBlock(SnapZone::bottomRight, area), QRectF(31.5, 14.5, 27, 10));
    const QRectF centre = SnapLayout::miniBlock(SnapZone::center, area);
    EXPECT_DOUBLE_EQ(centre.x(), 60 * 0.15 + 1.5);
    EXPECT_DOUBLE_EQ(centre.y(), 26 * 0.11 + 1.5);
    EXPECT_DOUBLE_EQ(centre.width(), 60 * 0.7 - 3);
    EXPECT_DOUBLE_EQ(centre.height(), 26 * 0.78 - 3);
    // Never smaller than 3 x 3, however small the area.
    EXPECT_EQ(SnapLayout::miniBlock(SnapZone::rightThird, QSizeF(6, 4)).size(), QSizeF(3, 3));
}

TEST(SnapLayout, TheViewsTilesCarryZoneRectangleAndTooltip)
{
    ManualScheduler scheduler;
    FakeMouseButtons buttons;
    NotchViewModel vm(layoutFor(200).geometry, scheduler, buttons);
    const SnapTiles tiles;
    const QVariantList list = tiles.tiles(&vm);
    ASSERT_EQ(list.size(), 12);
    const QVariantMap first = list.first().toMap();
    EXPECT_EQ(first.value("zone").toInt(), int(SnapZone::leftHalf));
    EXPECT_EQ(QRectF(first.value("x").toDouble(), first.value("y").toDouble(), first.value("width").toDouble(),
                     first.value("height").toDouble()),
              QRectF(35.5, 35, 76, 42));
    EXPECT_EQ(first.value("help").toString(), QStringLiteral("Left half"));
    // Index 6 opens the right block, as in SnapLayout::tiles, so the views get the same order.
    EXPECT_EQ(list.at(6).toMap().value("zone").toInt(), int(SnapZone::center));
    EXPECT_TRUE(tiles.tiles(nullptr).isEmpty());

    EXPECT_EQ(tiles.block(int(SnapZone::maximize), 60, 26), QRectF(1.5, 1.5, 57, 23));
    EXPECT_TRUE(tiles.block(-1, 60, 26).isNull()) << "no zone, no block";
    EXPECT_EQ(tiles.look(false).value("fill").toDouble(), 0.06);
    EXPECT_EQ(tiles.look(true).value("scale").toDouble(), 1.07);
}
