#include "design/HelpTextPlacement.h"

#include <gtest/gtest.h>

#include <QPainterPath>

namespace {
// The open panel's body as the root view draws it.
const QRectF panel(0, 0, 660, 308);
const NotchShape outline{11, 22};
constexpr double margin = 6;
constexpr double gap = 4;

// Whether a text at `at` lies inside the outline, `margin` clear of its sides and bottom.
bool inside(QPointF at, QSizeF text, const QRectF &area, const NotchShape &shape)
{
    const double e = 1.0 / 64; // a text may touch the line it keeps to
    return at.y() >= area.top()
           && shape.path(area).contains(
               QRectF(at.x() - margin, at.y(), text.width() + 2 * margin, text.height() + margin)
                   .adjusted(e, e, -e, -e));
}
}

// Beside its control, never over it, and inside the drawn body: clear of the top fillets that
// narrow the body's sides and of the rounded bottom corners (the panel's window shows only its
// outline, so anything past it was cut).
TEST(HelpTextPlacement, StaysInsideTheDrawnBodyBesideItsControl)
{
    struct Case {
        const char *what;
        QRectF control;
        QSizeF text;
        QPointF at;
    } cases[] = {
        {"room everywhere: centred above", {300, 150, 20, 20}, {60, 18}, {280, 128}},
        {"at the top: below", {300, 8, 20, 20}, {60, 18}, {280, 32}},
        {"the header's last button: below, pulled inside the right side",
         {625, 8, 22, 22},
         {80, 18},
         {660 - 11 - 6 - 80, 34}},
        {"at the left side: pushed inside it", {14, 150, 20, 20}, {100, 18}, {11 + 6, 128}},
        {"in the bottom right corner: above, clear of the rounding",
         {620, 280, 24, 24},
         {120, 18},
         {660 - 11 - 6 - 120, 258}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPointF at = HelpTextPlacement::place(c.control, c.text, panel, outline, margin, gap);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(inside(at, c.text, panel, outline));
        EXPECT_FALSE(QRectF(at, c.text).intersects(c.control)) << "never over its control";
    }
}

// A control low in a bottom corner: above it, centred as far right as the side allows, the text
// would run into the rounding, so it moves towards the middle, as little as it must.
TEST(HelpTextPlacement, MovesOffARoundedCornerOnlyAsFarAsItMust)
{
    const QRectF control(628, 292, 12, 12);
    const QSizeF text(120, 18);
    const QPointF at = HelpTextPlacement::place(control, text, panel, outline, margin, gap);
    EXPECT_EQ(at.y(), 292 - gap - 18);
    EXPECT_LT(at.x(), 660 - 11 - 6 - 120);
    EXPECT_TRUE(inside(at, text, panel, outline));
    EXPECT_FALSE(inside(at + QPointF(1, 0), text, panel, outline)) << "one pixel further out would not fit";
}

// The plain rectangle the old rule knew (no outline): the same places as before.
TEST(HelpTextPlacement, InARectangleItKeepsTheMarginAndFallsBackWhenNothingFits)
{
    const QRectF area(0, 0, 600, 300);
    struct Case {
        const char *what;
        QRectF control;
        QSizeF text;
        QPointF at;
    } cases[] = {
        {"room on both sides: centred", {200, 100, 20, 20}, {60, 18}, {180, 78}},
        {"at the right edge: pulled in", {550, 100, 40, 20}, {120, 18}, {600 - 6 - 120, 78}},
        {"at the left edge: pushed in", {2, 100, 20, 20}, {80, 18}, {6, 78}},
        {"wider than the area: from the margin, above", {100, 100, 20, 20}, {700, 18}, {6, 78}},
        {"taller than the room on either side: above, as before", {100, 10, 20, 20}, {60, 280}, {80, -274}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HelpTextPlacement::place(c.control, c.text, area, NotchShape{}, margin, gap), c.at);
    }
}

// A help text never covers a control the user may aim at next: it takes the next side, or slides
// along its side, as little as it must; where every spot covers one, it goes where it fits.
TEST(HelpTextPlacement, CoversNoOtherControl)
{
    using Side = HelpTextPlacement::Side;
    struct Case {
        const char *what;
        QRectF control;
        QList<QRectF> others;
        QList<Side> sides;
        QPointF at;
    } cases[] = {
        {"a banner's Join above: below instead",
         {600, 90, 20, 20},
         {{560, 50, 70, 26}},
         {Side::Above, Side::Below, Side::Right, Side::Left},
         {580, 114}},
        {"Join above, a row below: slid along the top off Join",
         {300, 90, 20, 20},
         {{310, 50, 70, 26}, {20, 114, 620, 30}},
         {Side::Above, Side::Below, Side::Right, Side::Left},
         {250, 68}},
        {"a rail's tip at its left beside Customize: slid down, still beside its button",
         {600, 40, 27, 27},
         {{480, 38, 100, 22}},
         {Side::Left},
         {532, 60.5}},
        {"covered wherever it goes: above, as if nothing were there",
         {300, 150, 20, 20},
         {{0, 0, 660, 308}},
         {Side::Above, Side::Below},
         {280, 128}},
    };
    const QSizeF text(60, 18);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HelpTextPlacement::Request request{
            c.control, text, panel, outline, margin, c.sides[0] == Side::Left ? 8 : gap, c.others, c.sides};
        const QPointF at = HelpTextPlacement::place(request);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(inside(at, text, panel, outline));
        EXPECT_FALSE(QRectF(at, text).intersects(c.control)) << "never over its control";
    }
}

// Where no spot beside its control is clear, a help text goes on along a side, past its control,
// to the nearest spot that covers nothing; covered wherever it fits, it takes the spot that covers
// the least. The open panel's own controls count as any other: the two tabs of the Files or Dev
// hub's bar (each wider than most controls) and the rail's buttons.
TEST(HelpTextPlacement, OffItsControlsSpanBeforeOverAnotherControl)
{
    using Side = HelpTextPlacement::Side;
    const QList<Side> sides{Side::Above, Side::Below, Side::Right, Side::Left};
    QList<QRectF> chrome{{19, 42, 281.5, 26}, {304.5, 42, 281.5, 26}};
    for (const double y : {44, 76, 108, 140, 172, 204, 236, 267})
        chrome.append({605, y, 27, 27});
    struct Case {
        const char *what;
        QRectF control;
        QSizeF text;
        QList<QRectF> others;
        QPointF at;
        bool clearOfAll = true;
    } cases[] = {
        {"Record under the tabs, pills left of it and under it: below, on past its span",
         {512, 77, 74, 28},
         {179, 20},
         chrome + QList<QRectF>{{300, 77, 206, 28}, {490, 110, 96, 20}},
         {310.5, 109}},
        {"Off, its text as wide as the body, the agents' badge above: below, clear of the rail",
         {534, 109, 41.75, 24},
         {531.28125, 20},
         chrome + QList<QRectF>{{507, 76, 78, 20}, {461, 222, 51, 24}},
         {73.71875, 137}},
        {"covered wherever it fits: right, where it covers least",
         {300, 150, 20, 20},
         {60, 18},
         {{0, 0, 660, 150}, {0, 170, 660, 138}, {150, 150, 140, 20}, {340, 150, 100, 20}},
         {324, 151},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HelpTextPlacement::Request request{c.control, c.text, panel, outline, margin, gap, c.others, sides};
        const QPointF at = HelpTextPlacement::place(request);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(inside(at, c.text, panel, outline));
        EXPECT_FALSE(QRectF(at, c.text).intersects(c.control)) << "never over its control";
        if (!c.clearOfAll)
            continue;
        for (const QRectF &other : c.others)
            EXPECT_FALSE(QRectF(at, c.text).intersects(other)) << "over " << other.x() << ", " << other.y();
    }
}

// A rail's tip names the button it lies beside: kept within its button's span, it does not go on
// along the rail to a clear spot (Settings' tip sat 150 px above its button) but covers the least
// it can there; allowed to leave the span, the same tip goes up past the control.
TEST(HelpTextPlacement, WithinItsSpanItCoversTheLeastRatherThanLeaveIt)
{
    using Side = HelpTextPlacement::Side;
    const QRectF settings(600, 267, 27, 27);
    const QSizeF text(60, 18);
    const QList<QRectF> others{{480, 250, 110, 44}, {480, 200, 110, 20}};
    HelpTextPlacement::Request request{settings, text, panel, outline, margin, 8, others, {Side::Left}};
    request.withinSpan = true;
    const QPointF at = HelpTextPlacement::place(request);
    EXPECT_EQ(at, QPointF(532, 283.5)) << "as low as it fits, where it covers least";
    EXPECT_TRUE(inside(at, text, panel, outline));

    request.withinSpan = false;
    EXPECT_EQ(HelpTextPlacement::place(request), QPointF(532, 231.5)) << "on along the side, between the two";
}
