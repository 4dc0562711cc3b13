/*
 * Checks the short time text on the agenda tile, first as a plain function of start and now, then
 * through a meeting manager and the tile's rows, and last against the longer text of the banner.
 * Tests with a live tile run on a manual clock that is also the default time source of the frame
 * tickers. That default is global, so it is set before the features are built and cleared after
 * the inner block has destroyed them, while the clock still exists.
 */
#include "AgendaTileSource.h"
#include "MeetingLabels.h"

#include "CatalogFeatures.h"
#include "design/FrameTicker.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(AgendaTileSource, TimeLabelTruncatesMinutesTowardsZero)
{
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 0), zone);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Seconds from now to the start. Whole minutes count, so 10 * 60 + 30 gives 10 and 3599 gives
    // 59. From 3600 on the label is the clock time instead: 10:00 plus an hour is 11:00 AM.
    // Anything below one minute, past starts included, is "now".
    const std::pair<qint64, QString> cases[] = {
        {30, "now"},      {-20 * 60, "now"},   {59, "now"},
        {60, "in 1m"},    {-59, "now"},        {61, "in 1m"},
        {119, "in 1m"},   {12 * 60, "in 12m"}, {10 * 60 + 30, "in 10m"},
        {3599, "in 59m"}, {3600, "11:00 AM"},
    };
    for (const auto &[seconds, label] : cases) {
        // ICU puts a narrow or a no-break space before AM.
        QString got = AgendaTileSource::timeLabel(now.addSecs(seconds), now, zone, us);
        got.replace(QChar(0x202f), QLatin1Char(' ')).replace(QChar(0x00a0), QLatin1Char(' '));
        EXPECT_EQ(got, label) << seconds;
    }
}

TEST(AgendaTileSource, ShowsTheFirstTwoWithTheirTimeLines)
{
    ManualScheduler time;
    time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
    FrameTicker::setDefaultTimeSource(&time, &time);
    {
        CatalogFeatures set{time};
        // The set owns the manager, and the tile holds only a pointer to it. Declaring the tile
        // later means it is destroyed first.
        auto &meetings = set.get<MeetingManager>();
        meetings.start();
        AgendaTileSource tile;
        tile.setMeetings(&meetings);
        EXPECT_EQ(tile.rows()->count(), 0);

        const QDateTime now = time.now();
        // Began 20 minutes ago and lasts 30, so it is still running and keeps the first row. Lunch
        // is third and gets no row.
        meetings.addManualMeeting(QStringLiteral("Stand-up"), now.addSecs(-20 * 60), 30, std::nullopt);
        meetings.addManualMeeting(QStringLiteral("Review"), now.addSecs(12 * 60), 30, std::nullopt);
        meetings.addManualMeeting(QStringLiteral("Lunch"), now.addSecs(3 * 3600), 60, std::nullopt);
        // Lets waiting work run without moving the clock, so the distance to "Review" stays at
        // exactly 12 minutes.
        time.advance(0);
        QCoreApplication::processEvents();
        QStringList titles, times;
        for (int i = 0; i < tile.rows()->count(); ++i) {
            titles << tile.rows()->get(i).value("title").toString();
            times << tile.rows()->get(i).value("timeText").toString();
        }
        EXPECT_EQ(titles, QStringList({"Stand-up", "Review"}));
        EXPECT_EQ(times, QStringList({"now", "in 12m"}));
    }
    FrameTicker::setDefaultTimeSource(nullptr, nullptr);
}

// The banner and the tile count one meeting's minutes by one rule: where both count, the same
// number; where the tile says "now", the banner says the meeting starts or runs.
TEST(AgendaTileSource, CountsTheMinutesAsTheBannerDoes)
{
    const QTimeZone zone("Europe/Berlin");
    const QDateTime start(QDate(2026, 12, 15), QTime(10, 0), zone);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The banner splits what the tile calls "now": from the start on it says "In progress", and in
    // the last 59 seconds before it "Starting now". From 60 seconds up both truncate alike, so 119
    // still gives 1 and 120 gives 2.
    const struct {
        qint64 before; // seconds to the start
        const char *banner;
        const char *tile;
    } cases[] = {
        {-5 * 60, "In progress", "now"},
        {0, "In progress", "now"},
        {1, "Starting now", "now"},
        {59, "Starting now", "now"},
        {60, "in 1 min", "in 1m"},
        {61, "in 1 min", "in 1m"},
        {119, "in 1 min", "in 1m"},
        {120, "in 2 min", "in 2m"},
        {10 * 60, "in 10 min", "in 10m"},
        {10 * 60 + 30, "in 10 min", "in 10m"},
        {10 * 60 + 59, "in 10 min", "in 10m"},
        {59 * 60, "in 59 min", "in 59m"},
    };
    for (const auto &c : cases) {
        // A negative value moves the moment past the start: -5 * 60 is 10:05.
        const QDateTime at = start.addSecs(-c.before);
        EXPECT_EQ(MeetingLabels::bannerSubtitle(start, at), c.banner) << c.before;
        EXPECT_EQ(AgendaTileSource::timeLabel(start, at, zone, us), c.tile) << c.before;
    }
}

// Not only the rule but the moment: the tile takes its time on the banner's frames, so while the
// meeting model refreshes on its own beat, second by second the two never disagree.
TEST(AgendaTileSource, ChangesItsCountOnTheBannersFrames)
{
    ManualScheduler time;
    // Seven seconds past the minute, so the clock's whole minutes do not fall on whole minutes of
    // the run.
    time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0, 7), QTimeZone::utc()));
    FrameTicker::setDefaultTimeSource(&time, &time);
    {
        CatalogFeatures set{time};
        auto &meetings = set.get<MeetingManager>();
        const QDateTime start(QDate(2026, 12, 15), QTime(9, 11), QTimeZone::utc());
        meetings.addManualMeeting(QStringLiteral("Review"), start, 30, std::nullopt);
        meetings.start();
        time.advance(0);
        QCoreApplication::processEvents();
        AgendaTileSource tile;
        tile.setMeetings(&meetings);
        // The banner's timeline as MeetingBanner.qml sets it up.
        QString banner;
        // Writes to banner by reference, so banner is declared first and outlives the ticker.
        FrameTicker frames(MeetingLabels::frameSeconds,
                           [&](double t) { banner = MeetingLabels::bannerSubtitle(start, MeetingLabels::dateOf(t)); });
        frames.setAligned(true);
        frames.setRunning(true);
        for (int second = 0; second < 150; ++second) {
            time.advance(1);
            QCoreApplication::processEvents();
            // Stops the test before get(0) if the row has gone.
            ASSERT_EQ(tile.rows()->count(), 1);
            QString shown = tile.rows()->get(0).value("timeText").toString();
            // Works on a copy, as replace() changes its string in place and banner must keep its
            // text for the next seconds. "in 10 min" becomes "in 10m", the tile's form.
            EXPECT_EQ(shown, QString(banner).replace(QStringLiteral(" min"), QStringLiteral("m")))
                << time.now().toString(Qt::ISODate).toStdString();
        }
        // Proves that the count moved during the loop: 150 seconds take the clock to 9:02:37,
        // which leaves 8 minutes 23 seconds until 9:11.
        EXPECT_EQ(banner, "in 8 min");
    }
    FrameTicker::setDefaultTimeSource(nullptr, nullptr);
}
