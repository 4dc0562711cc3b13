/*
 * These tests pin the arithmetic behind the screen time figures: duration text, sums per category,
 * the ranking, bar widths and the arcs of the donut. The functions are called statically on
 * literal input, so no clock, store or window is needed and the tests share no state. Application
 * seconds go in with the length of the day, and totals and category sums come back held to that
 * length. Shares of a total become arcs, and two drawn rings are then blended by a progress value.
 * Much of the input sits at an edge: zero, not a number, infinity, ties or an empty list.
 */
#include "ScreenTimeSummary.h"

#include <gtest/gtest.h>

TEST(ScreenTimeSummary, Durations)
{
    // Units are cut, not rounded: 59.9 stays 59s, and 3725 s is 1h 2m with its last 5 s dropped.
    // Hours never roll over into days, so 90000 s reads 25h 0m. The ceiling text fits 1e9 s, which
    // is 277777 h 46 min 40 s.
    const std::pair<double, const char *> cases[] = {
        {0, "0s"},
        {45, "45s"},
        {59.9, "59s"},
        {60, "1m"},
        {125, "2m"},
        {3599, "59m"},
        {3600, "1h 0m"},
        {3725, "1h 2m"},
        {90000, "25h 0m"},
        {qQNaN(), "0s"},
        // Out of bounds: never a number that wrapped on its way to a whole one.
        {-5, "0s"},
        {-qInf(), "0s"},
        {1e20, "277777h 46m"},
        {qInf(), "277777h 46m"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(fmtDuration(seconds), text) << seconds;
}

TEST(ScreenTimeSummary, CategoriesTotalAndRanking)
{
    using S = ScreenTimeSummary::CategorySum;
    const double day = 86400;
    const QList<AppUsage> five{
        {"code", "Code", 500, UsageCategory::development},
        {"firefox", "Firefox", 300, UsageCategory::browsing},
        {"notes", "Notes", 200, UsageCategory::productivity},
        {"evince", "Evince", 100, UsageCategory::productivity},
        {"vlc", "VLC", 50, UsageCategory::other},
    };
    // Productivity adds Notes and Evince, 200 + 100 = 300, which ties with browsing; the tie puts
    // browsing first. The expected list runs from the largest sum to the smallest.
    EXPECT_EQ(ScreenTimeSummary::categories(five, day), (QList<S>{{UsageCategory::development, 500},
                                                                  {UsageCategory::browsing, 300},
                                                                  {UsageCategory::productivity, 300},
                                                                  {UsageCategory::other, 50}}));
    EXPECT_EQ(ScreenTimeSummary::total(five, day), 1150);
    const QList<AppUsage> ranked = ScreenTimeSummary::ranking(five);
    // Four of the five applications remain: VLC with 50 s falls off and Evince with 100 s closes
    // the list. A shorter list is not padded, as the single entry below shows.
    ASSERT_EQ(ranked.size(), 4);
    EXPECT_EQ(ranked.last().bundleID, "evince");
    EXPECT_EQ(ScreenTimeSummary::ranking(five.mid(0, 1)).size(), 1);

    // Equal sums keep the order of the cases, whichever comes first in the list.
    const QList<AppUsage> equal{{"notes", "Notes", 60, UsageCategory::productivity},
                                {"firefox", "Firefox", 60, UsageCategory::browsing},
                                {"zero", "Zero", 0, UsageCategory::utilities}};
    // Notes comes first in the input, yet browsing leads the result. Utilities, with a sum of 0,
    // gets no entry.
    EXPECT_EQ(ScreenTimeSummary::categories(equal, day),
              (QList<S>{{UsageCategory::browsing, 60}, {UsageCategory::productivity, 60}}));
    EXPECT_TRUE(ScreenTimeSummary::categories({}, day).isEmpty());
}

TEST(ScreenTimeSummary, NoSumExceedsTheDay)
{
    using S = ScreenTimeSummary::CategorySum;
    // The bound applies to the total and to each category separately. In the case over the day,
    // 90000 + 90000 + 93600 gives a total of 86400, while development and browsing are both held
    // to 86400, so the categories together may still exceed the total. The short day has 23 hours,
    // 82800 s.
    const struct {
        const char *name;
        double dayLength;
        QList<AppUsage> apps;
        double total;
        QList<S> categories;
    } cases[] = {
        {"within",
         86400,
         {{"code", "Code", 3600, UsageCategory::development}, {"vlc", "VLC", 60, UsageCategory::other}},
         3660,
         {{UsageCategory::development, 3600}, {UsageCategory::other, 60}}},
        {"the whole day",
         86400,
         {{"code", "Code", 43200, UsageCategory::development}, {"vim", "Vim", 43200, UsageCategory::development}},
         86400,
         {{UsageCategory::development, 86400}}},
        {"over it",
         86400,
         {{"code", "Code", 90000, UsageCategory::development},
          {"vim", "Vim", 90000, UsageCategory::development},
          {"firefox", "Firefox", 93600, UsageCategory::browsing}},
         86400,
         {{UsageCategory::development, 86400}, {UsageCategory::browsing, 86400}}},
        {"over a short day",
         82800,
         {{"code", "Code", 90000, UsageCategory::development}},
         82800,
         {{UsageCategory::development, 82800}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenTimeSummary::total(c.apps, c.dayLength), c.total);
        EXPECT_EQ(ScreenTimeSummary::categories(c.apps, c.dayLength), c.categories);
    }
}

TEST(ScreenTimeSummary, BarsAtLeastThreeAndProportional)
{
    // The width is the available width times value over largest: 200 * 250 / 500 = 100. A value of
    // 1 would give 0.4 and is raised to 3. The floor also holds with no width available, and with
    // a largest value of 0, where the quotient would be undefined.
    EXPECT_DOUBLE_EQ(ScreenTimeSummary::barWidth(200, 500, 500), 200);
    EXPECT_DOUBLE_EQ(ScreenTimeSummary::barWidth(200, 250, 500), 100);
    EXPECT_DOUBLE_EQ(ScreenTimeSummary::barWidth(200, 1, 500), 3);
    EXPECT_DOUBLE_EQ(ScreenTimeSummary::barWidth(0, 500, 500), 3);
    EXPECT_DOUBLE_EQ(ScreenTimeSummary::barWidth(200, 0, 0), 3);
}

TEST(ScreenTimeSummary, DonutArcs)
{
    // Arcs are fractions of the full circle, and 0.012 is taken off the end of a segment as the
    // gap. One value fills the ring whatever its size, so it ends at 1 - 0.012 = 0.988.
    const auto one = UsageDonutArcs::arcs({42});
    ASSERT_EQ(one.size(), 1);
    EXPECT_DOUBLE_EQ(one[0].from, 0);
    EXPECT_DOUBLE_EQ(one[0].to, 0.988);

    // Shares are 3/4 and 1/4. The second arc starts at 0.75, the unshortened end of the first, so
    // the gap lies between them and does not shift later segments.
    const auto two = UsageDonutArcs::arcs({3, 1});
    EXPECT_DOUBLE_EQ(two[0].to, 0.75 - 0.012);
    EXPECT_DOUBLE_EQ(two[1].from, 0.75);
    EXPECT_DOUBLE_EQ(two[1].to, 1 - 0.012);

    // A sliver too small for the gap still spans 0.001.
    const auto tiny = UsageDonutArcs::arcs({1000, 1});
    // The share of 1 in 1001 is about 0.000999, and less than the gap of 0.012, so subtracting
    // would put the end before the start.
    EXPECT_NEAR(tiny[1].from, 1000.0 / 1001, 1e-12);
    EXPECT_NEAR(tiny[1].to - tiny[1].from, 0.001, 1e-12);

    // A sum of zero must not be divided by; the lone segment keeps the least span. An empty list
    // gives no arcs at all.
    const auto zero = UsageDonutArcs::arcs({0});
    EXPECT_DOUBLE_EQ(zero[0].to, 0.001);
    EXPECT_TRUE(UsageDonutArcs::arcs({}).isEmpty());
}

// The ring moves only when the number of categories changes between two filled days; on the way
// shared segments move and recolour, new ones fade in in place, gone ones fade out in place.
TEST(ScreenTimeSummary, DonutMovesOnlyWhenTheCountChanges)
{
    // Going from or to an empty ring does not animate, nor does an unchanged count; both counts
    // must be above zero and differ.
    const struct {
        qsizetype before, after;
        bool moves;
    } counts[] = {{0, 1, false}, {1, 0, false}, {2, 2, false}, {1, 2, true}, {3, 2, true}, {0, 0, false}};
    for (const auto &c : counts)
        EXPECT_EQ(UsageDonutArcs::animates(c.before, c.after), c.moves) << c.before << " → " << c.after;

    using D = UsageDonutArcs::Drawn;
    // The end positions are written out by hand: one red segment, then a blue and a green one that
    // split the ring in halves less the gap.
    const QList<D> one{{{0, 0.988}, QColor(255, 0, 0), 1}};
    const QList<D> two{{{0, 0.488}, QColor(0, 0, 255), 1}, {{0.5, 0.988}, QColor(0, 255, 0), 1}};
    // At progress 0 the shared segment is still where it was, and the new one is already in the
    // list but fully transparent.
    EXPECT_EQ(UsageDonutArcs::between(one, two, 0).first().arc.to, 0.988);
    EXPECT_DOUBLE_EQ(UsageDonutArcs::between(one, two, 0).at(1).opacity, 0);
    EXPECT_EQ(UsageDonutArcs::between(one, two, 1), two);
    const QList<D> half = UsageDonutArcs::between(one, two, 0.5);
    ASSERT_EQ(half.size(), 2);
    // The shared end lies halfway, at 0.738, and red to blue passes through equal parts of both.
    // The colour is compared loosely because its channels are stored with limited precision.
    EXPECT_DOUBLE_EQ(half[0].arc.to, (0.988 + 0.488) / 2);
    EXPECT_NEAR(half[0].color.redF(), 0.5, 0.01);
    EXPECT_NEAR(half[0].color.blueF(), 0.5, 0.01);
    EXPECT_EQ(half[1].arc.from, 0.5) << "a new segment fades in where it ends up";
    EXPECT_DOUBLE_EQ(half[1].opacity, 0.5);

    // The result has the length of the longer list, so the leaving segment is still drawn. A
    // quarter of the way on, its opacity is 1 - 0.25 = 0.75.
    const QList<D> shrinking = UsageDonutArcs::between(two, one, 0.25);
    ASSERT_EQ(shrinking.size(), 2);
    EXPECT_EQ(shrinking[1].arc.from, 0.5) << "a segment that went fades out where it was";
    EXPECT_DOUBLE_EQ(shrinking[1].opacity, 0.75);
    // Even at progress 1 the segment that went remains as a last entry with opacity 0, so the
    // result is not equal to the target list here.
    EXPECT_EQ(UsageDonutArcs::between(two, one, 1).last().opacity, 0);
    EXPECT_EQ(UsageDonutArcs::between(one, two, 7), two) << "t is held to 0…1";
}
