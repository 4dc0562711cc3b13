/*
 * Checks the figures of the screen time tile: a duration text in whole minutes, and the total and
 * most used application read from a tracker driven by a manual clock.
 */
#include "ScreenTimeTileSource.h"

#include "CatalogFeatures.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ScreenTimeTileSource, DurationInWholeMinutes)
{
    // Seconds are dropped, so 59 s is 0m. Infinity gives 0m, while a huge finite value is held at
    // 1e15 minutes, which is the last text.
    const std::pair<double, QString> cases[] = {
        {0, "0m"},
        {59, "0m"},
        {60, "1m"},
        {3599, "59m"},
        {3600, "1h 0m"},
        {5430, "1h 30m"},
        {86399, "23h 59m"},
        {-5, "0m"},
        {std::numeric_limits<double>::quiet_NaN(), "0m"},
        {std::numeric_limits<double>::infinity(), "0m"},
        {1e300, "16666666666666h 40m"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(ScreenTimeTileSource::duration(seconds), text) << seconds;
}

TEST(ScreenTimeTileSource, TotalsTodayAndNamesTheMostUsed)
{
    ManualScheduler time;
    time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
    CatalogFeatures set{time};
    auto &tracker = set.get<ScreenTimeTracker>();
    ScreenTimeTileSource tile;
    tile.setTracker(&tracker);
    EXPECT_EQ(tile.total(), "0m");
    EXPECT_EQ(tile.most(), "No usage yet today");

    FakeActiveApplicationSource &apps = set.layers.activeApplication;
    apps.setFrontmost({QStringLiteral("code"), QStringLiteral("Code"), {}, {}});
    tracker.start();
    time.advance(60 * 60);
    apps.activate({QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), {}, {}});
    // 3600 s of Code and 1830 s of Firefox make 5430 s, shown as 1h 30m; the empty application
    // then ends Firefox's time.
    time.advance(30 * 60 + 30);
    apps.activate({});
    EXPECT_EQ(tile.total(), "1h 30m");
    EXPECT_EQ(tile.most(), "Most: Code");
    EXPECT_TRUE(tile.hasUsage());
}
