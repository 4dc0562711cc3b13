#include "design/MenuPlacement.h"

#include <gtest/gtest.h>

#include <QPainterPath>

namespace {
// The open panel's body as the root view draws it, and a menu of a few rows.
const QRectF panel(0, 0, 660, 308);
const NotchShape outline{11, 22};
constexpr double margin = 6;
const QSizeF menu(218, 100);

// Whether the menu lies inside the outline, `margin` clear of its sides, top and bottom.
bool inside(const QRectF &at, const QRectF &area, const NotchShape &shape)
{
    const double e = 1.0 / 64; // a menu may touch the line it keeps to
    return at.top() >= area.top() + margin
           && shape.path(area).contains(at.adjusted(-margin, 0, margin, margin).adjusted(e, e, -e, -e));
}
}

// Where the pointer (or a button) asks, while that fits; near an edge it opens back from the
// anchor as desktop menus do, and where neither fits it moves only as far as it must. Every
// result lies inside the drawn body, clear of the fillets that narrow its sides.
TEST(MenuPlacement, OpensAtItsAnchorElseBackFromItInsideTheDrawnBody)
{
    struct Case {
        const char *what;
        QPointF anchor;
        QSizeF size;
        QRectF at;
    } cases[] = {
        {"room everywhere: at the anchor", {100, 50}, menu, {100, 50, 218, 100}},
        {"near the right edge: leftwards from the pointer", {600, 50}, menu, {382, 50, 218, 100}},
        {"past the right side's inset: leftwards", {655, 50}, menu, {660 - 11 - 6 - 218, 50, 218, 100}},
        {"room on neither side: pulled in as little as it must", {200, 50}, {500, 100}, {660 - 17 - 500, 50, 500, 100}},
        {"near the bottom: upwards from the pointer", {100, 250}, menu, {100, 150, 218, 100}},
        {"room neither below nor above: pulled up", {100, 120}, {218, 250}, {100, 308 - 6 - 250, 218, 250}},
        {"left of and above the area: pushed inside", {-30, -20}, menu, {11 + 6, 6, 218, 100}},
        {"larger than the area: cut to it, from the top left, above the rounded corners",
         {300, 100},
         {800, 400},
         {17, 6, 660 - 34, 308 - 12 - 21}},
        {"taller only: cut to the height, at the pointer's side", {600, 100}, {218, 400}, {382, 6, 218, 296}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QRectF at = MenuPlacement::place(c.anchor, c.size, panel, outline, margin);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(inside(at, panel, outline));
    }
}

// Opened back from a pointer low in a bottom corner, the menu would run into the rounding: it
// moves towards the middle, as little as it must.
TEST(MenuPlacement, MovesOffARoundedCornerOnlyAsFarAsItMust)
{
    const QRectF at = MenuPlacement::place({660 - 17, 308 - 6}, menu, panel, outline, margin);
    EXPECT_EQ(at.size(), menu);
    EXPECT_EQ(at.bottom(), 308 - 6) << "still ending at the pointer's height";
    EXPECT_LT(at.right(), 660 - 17);
    EXPECT_TRUE(inside(at, panel, outline));
    EXPECT_FALSE(inside(at.translated(1, 0), panel, outline)) << "one pixel further out would not fit";
}

// An area that does not start at the origin, and a plain rectangle: the same rule, in the
// area's own coordinates; an empty area gives an empty menu at its margin, never a negative size.
TEST(MenuPlacement, KeepsToAnAreaAnywhereAndNeverGivesANegativeSize)
{
    const QRectF area(100, 40, 400, 300);
    EXPECT_EQ(MenuPlacement::place({450, 50}, {100, 50}, area, NotchShape{}, margin), QRectF(350, 50, 100, 50));
    EXPECT_EQ(MenuPlacement::place({90, 330}, {100, 50}, area, NotchShape{}, margin), QRectF(106, 280, 100, 50));
    const QRectF none = MenuPlacement::place({10, 10}, menu, QRectF(0, 0, 0, 0), outline, margin);
    EXPECT_GE(none.width(), 0);
    EXPECT_GE(none.height(), 0);
}
