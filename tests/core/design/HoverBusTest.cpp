/*
 * Sends pointer positions through one bus to several views and records the hover changes each view
 * is told about. The bus only announces a location; each view's tracker compares it with the
 * view's frame and remembers whether the pointer was inside, so a view hears about changes and not
 * about every move. The fixture joins the two, and the last test checks the containment rule on
 * its own.
 */
#include "design/HoverBus.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {
// A hover-sensitive view: its frame and the transitions it was told about.
struct View {
    QRectF frame;
    HoverTracker tracker;
    // One entry for each transition, in order: true on entering, false on leaving.
    QList<bool> told;
    bool shown = true;
};

// Subscribes views to one bus the way the view layer does.
class HoverBusTest : public testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&bus, &HoverBus::locationChanged, [this] {
            // Each view is tested against the same location, so a nested view does not take the
            // hover from the one around it. The tracker returns a value only when the inside state
            // changes, and nothing is appended otherwise.
            for (View *v : views)
                if (v->shown)
                    if (auto change = v->tracker.test(bus.location(), v->frame))
                        v->told.append(*change);
        });
    }
    void hide(View &v)
    {
        // Cleared first so that later bus signals skip the view; disappear then yields the closing
        // false only if the pointer was inside.
        v.shown = false;
        if (auto change = v.tracker.disappear())
            v.told.append(*change);
    }

    HoverBus bus;
    View rowA{{0, 0, 100, 20}, {}, {}};
    View rowB{{0, 20, 100, 20}, {}, {}};
    View button{{80, 2, 16, 16}, {}, {}};
    QList<View *> views{&rowA, &rowB, &button};
};
}

TEST_F(HoverBusTest, ReportsTransitionsOnlyAndNestedViewsIndependently)
{
    bus.send(QPointF(10, 10));
    bus.send(QPointF(12, 11));
    bus.send(QPointF(85, 5)); // over the button inside row A
    EXPECT_EQ(rowA.told, QList<bool>{true});
    EXPECT_EQ(button.told, QList<bool>{true});
    bus.send(QPointF(10, 25)); // row A → row B in one value
    EXPECT_EQ(rowA.told, (QList<bool>{true, false}));
    EXPECT_EQ(rowB.told, QList<bool>{true});
    EXPECT_EQ(button.told, (QList<bool>{true, false}));
}

TEST_F(HoverBusTest, LeavingOrClosingReportsFalseOnceToEveryViewInside)
{
    QSignalSpy spy(&bus, &HoverBus::locationChanged);
    bus.send(QPointF(85, 5));
    bus.clear();
    bus.clear();
    // The bus signals the second clear as well; it is the trackers that keep the repeat from
    // reaching the views.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_FALSE(bus.hasLocation());
    EXPECT_EQ(rowA.told, (QList<bool>{true, false}));
    EXPECT_EQ(button.told, (QList<bool>{true, false}));
    EXPECT_TRUE(rowB.told.isEmpty());
}

TEST_F(HoverBusTest, DisappearingWhileInsideReportsFalseOnce)
{
    bus.send(QPointF(10, 10));
    hide(rowA);
    hide(rowA);
    hide(rowB);
    EXPECT_EQ(rowA.told, (QList<bool>{true, false}));
    EXPECT_TRUE(rowB.told.isEmpty());
}

TEST_F(HoverBusTest, AFrameChangeAloneDoesNotReTest)
{
    bus.send(QPointF(10, 10));
    rowA.frame.translate(0, 200); // the row slides away under a still pointer
    EXPECT_EQ(rowA.told, QList<bool>{true});
    rowB.frame = QRectF(0, 0, 100, 20); // another slides under it: still outside
    EXPECT_TRUE(rowB.told.isEmpty());
    // A move of one pixel is enough: the trackers now see the new frames, so row A reports leaving
    // and row B entering.
    bus.send(QPointF(10, 11));
    EXPECT_EQ(rowA.told, (QList<bool>{true, false}));
    EXPECT_EQ(rowB.told, QList<bool>{true});
}

TEST(HoverTracker, HalfOpenContainment)
{
    // Left and top edges belong to the frame, right and bottom edges do not. Rows that share an
    // edge therefore never both contain a point: at y = 20 the pointer is in row B alone.
    const QRectF f(10, 10, 20, 10);
    struct {
        QPointF p;
        bool inside;
    } cases[] = {
        {{10, 10}, true}, {{29.99, 19.99}, true}, {{30, 15}, false}, {{15, 20}, false}, {{9.99, 15}, false},
    };
    for (auto c : cases)
        EXPECT_EQ(HoverTracker::contains(f, c.p), c.inside) << c.p.x() << "," << c.p.y();
    // With no width, the left and right edges coincide, and the half-open rule leaves no point
    // inside.
    EXPECT_FALSE(HoverTracker::contains(QRectF(10, 10, 0, 10), {10, 12}));
    EXPECT_FALSE(HoverTracker::contains(QRectF(), {0, 0}));

    HoverTracker tracker; // zero frame: nothing is ever inside
    EXPECT_EQ(tracker.test(QPointF(0, 0), QRectF()), std::nullopt);
    EXPECT_FALSE(tracker.inside());
}
