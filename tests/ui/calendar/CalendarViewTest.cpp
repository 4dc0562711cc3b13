/*
 * Clicks through the calendar module and counts the queries each click sends to a calendar kept in
 * memory. Answers are held back, so a test sees what was asked before any reply changes the view;
 * answer() then delivers them and waits for the layout, so that the next click lands on items in
 * their final place. The same manual clock drives the meetings model and the frame tickers.
 */
#include "FakeCalendarStore.h"
#include "FakeUrlOpener.h"
#include "FeatureRegistry.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "design/FrameTicker.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace calendarview_tests {

// The calendar module over the real meetings model and calendars in memory, on 14 December 2026.
class CalendarView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ten o'clock local time, handed over as UTC; the events below are given in local time.
        time.setNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)).toUTC());
        FrameTicker::setDefaultTimeSource(&time, &time);
        calendars.add("cal/review", "Review", QDateTime(QDate(2026, 12, 20), QTime(9, 30)),
                      QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
        ui.install(&meetings);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(560, 300);
        ASSERT_TRUE(ui.load(QStringLiteral("calendar/CalendarView")));
    }
    // The view goes while the clock is still set; the reset then keeps the next test from using
    // this fixture's clock after it is destroyed.
    void TearDown() override
    {
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    // Month and day queries asked since `from`.
    std::pair<int, int> asked(qsizetype from) const
    {
        int months = 0, days = 0;
        // The span tells the two apart: midnight to the next midnight is 1 day and counts as a day
        // query, anything longer as a month.
        for (qsizetype i = from; i < calendars.queries.size(); ++i)
            (calendars.queries[i].from.daysTo(calendars.queries[i].to) > 1 ? months : days)++;
        return {months, days};
    }
    QString text(const QString &name) { return ui.item(name) ? ui.item(name)->property("text").toString() : QString(); }
    void answer()
    {
        calendars.answer();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    }

    // The view is declared last, so it is destroyed before the model and the calendars behind it.
    QTemporaryDir dir;
    ManualScheduler time;
    FakeCalendarStore calendars;
    FakeUrlOpener opener;
    MeetingManager meetings{{calendars, opener, time, time, dir.filePath("meetings.json")}, nullptr};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(CalendarView, ChevronsTodayAndDayTapsAskTheModelForWhatChanged)
{
    calendars.holdAnswers = true;
    EXPECT_TRUE(ui.item("meetingsSegment")) << "a visit starts in List";
    EXPECT_EQ(calendars.queries.size(), 0);

    // `across` is how far along the item the click lands: 0.75 reaches the Month half of the mode
    // switch. Changing the month asks for the month and a day, a day tap only for that day.
    struct Step {
        const char *what;
        QString target;
        double across;
        std::pair<int, int> monthsAndDays;
    } steps[] = {
        {"Month", "calendarMode", 0.75, {1, 1}},
        {"forward", "monthForward", 0.5, {1, 1}},
        {"back", "monthBack", 0.5, {1, 1}},
        {"day tap", "day:20", 0.5, {0, 1}},
        {"forward again", "monthForward", 0.5, {1, 1}},
        {"Today", "todayButton", 0.5, {1, 1}},
    };
    for (const auto &s : steps) {
        const auto before = calendars.queries.size();
        ui.click(s.target, s.across);
        EXPECT_EQ(asked(before), s.monthsAndDays) << s.what;
        answer();
    }
    EXPECT_EQ(text("monthTitle"), "December 2026");
    EXPECT_FALSE(ui.item("todayButton")) << "only off the current month";
    EXPECT_EQ(text("agendaTitle"), "Today");
    EXPECT_TRUE(ui.item("noEvents"));

    // The 20th holds the one event added in SetUp.
    ui.click("day:20");
    answer();
    EXPECT_EQ(text("agendaTitle"), "Sunday, Dec 20");
    ASSERT_TRUE(ui.item("agendaList"));
    EXPECT_EQ(ui.item("agendaList")->property("count").toInt(), 1);
    EXPECT_FALSE(ui.item("noEvents"));
}

} // namespace calendarview_tests
