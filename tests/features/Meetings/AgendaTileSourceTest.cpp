#include "AgendaTileSource.h"

#include "CatalogFeatures.h"
#include "design/FrameTicker.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(AgendaTileSource, TimeLabelTruncatesMinutesTowardsZero)
{
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 0), zone);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const std::pair<qint64, QString> cases[] = {
        {30, "now"},    {-20 * 60, "now"},   {59, "now"},      {-59, "now"},
        {119, "in 1m"}, {12 * 60, "in 12m"}, {3599, "in 59m"}, {3600, "11:00 AM"},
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
        auto &meetings = set.get<MeetingManager>();
        meetings.start();
        AgendaTileSource tile;
        tile.setMeetings(&meetings);
        EXPECT_EQ(tile.rows()->count(), 0);

        const QDateTime now = time.now();
        meetings.addManualMeeting(QStringLiteral("Stand-up"), now.addSecs(-20 * 60), 30, std::nullopt);
        meetings.addManualMeeting(QStringLiteral("Review"), now.addSecs(12 * 60), 30, std::nullopt);
        meetings.addManualMeeting(QStringLiteral("Lunch"), now.addSecs(3 * 3600), 60, std::nullopt);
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
