/*
 * Exercises a one-month calendar grid whose contents follow from the selection, the locale's first
 * weekday and the current day. The first selection chooses the month shown; after that only shift
 * moves it, while later selections and taps leave it alone. The cells start with blanks up to the
 * first weekday of the month, followed by one cell per day. The fixture fixes the clock, so the
 * day marked as today does not depend on when the tests run.
 */
#include "design/MiniMonthGridModel.h"

#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {
// Built in the system's time zone, like the selections a user makes; the default hour of noon
// keeps plain dates away from midnight.
QDateTime local(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class MiniMonthGridModelTest : public testing::Test {
protected:
    // The clock is set in UTC, so the model has to convert back to local time to find today's
    // date.
    MiniMonthGridModelTest() { clock.setNow(local(2026, 3, 12, 15, 0).toUTC()); }

    ManualScheduler clock;
    QLocale usLocale{QLocale::English, QLocale::UnitedStates}; // Sunday first
    QLocale gbLocale{QLocale::English, QLocale::UnitedKingdom}; // Monday first
};
}

TEST_F(MiniMonthGridModelTest, BlanksRowsAndWeekdayRowFollowTheFirstWeekday)
{
    // Blanks are the days between the first weekday and the 1st, and rows are blanks plus days,
    // divided by seven and rounded up. February 2026 with Monday first has 6 + 28 = 34 cells, so 5
    // rows; August with Sunday first has 6 + 31 = 37, so 6 rows.
    struct Case {
        const char *name;
        QLocale locale;
        QDate month;
        int blanks, rows;
        QString firstSymbol, lastSymbol;
    } cases[] = {
        // February 2026 starts on a Sunday and has 28 days.
        {"Sunday-first, starts on first weekday", usLocale, {2026, 2, 1}, 0, 4, "S", "S"},
        {"Monday-first, starts on Sunday", gbLocale, {2026, 2, 1}, 6, 5, "M", "S"},
        // August 2026: 31 days from a Saturday.
        {"Sunday-first, 31 days from Saturday", usLocale, {2026, 8, 1}, 6, 6, "S", "S"},
        // March 2026: 31 days from a Sunday.
        {"Monday-first, 31 days from Sunday", gbLocale, {2026, 3, 1}, 6, 6, "M", "S"},
        {"Monday-first, from Monday", gbLocale, {2026, 6, 1}, 0, 5, "M", "S"},
    };
    for (const auto &c : cases) {
        // A new model for each case, because only the first selection sets the month on display.
        MiniMonthGridModel grid(clock, c.locale);
        grid.setSelection(QDateTime(c.month.addDays(4), QTime(8, 30)));
        EXPECT_EQ(grid.leadingBlanks(), c.blanks) << c.name;
        EXPECT_EQ(grid.rowCount(), c.rows) << c.name;
        const auto cells = grid.cells();
        // No padding follows the last day, so the final row may be short: 34 cells leave one place
        // empty in a grid of five rows.
        ASSERT_EQ(cells.size(), c.blanks + c.month.daysInMonth()) << c.name;
        for (int i = 0; i < c.blanks; ++i)
            EXPECT_EQ(cells[i].day, 0) << c.name;
        EXPECT_EQ(cells[c.blanks].day, 1) << c.name;
        EXPECT_EQ(cells.last().day, c.month.daysInMonth()) << c.name;
        const QStringList symbols = grid.weekdaySymbols();
        ASSERT_EQ(symbols.size(), 7);
        EXPECT_EQ(symbols.first(), c.firstSymbol) << c.name;
        EXPECT_EQ(symbols.last(), c.lastSymbol) << c.name;
    }
    MiniMonthGridModel us(clock, usLocale);
    us.setSelection(local(2026, 2, 3));
    EXPECT_EQ(us.weekdaySymbols(), (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(us.title(), "February 2026");
    MiniMonthGridModel german(clock, QLocale(QLocale::German, QLocale::Germany));
    german.setSelection(local(2026, 3, 3));
    EXPECT_EQ(german.title(), QString::fromUtf8("März 2026"));
    MiniMonthGridModel japanese(clock, QLocale(QLocale::Japanese, QLocale::Japan));
    japanese.setSelection(local(2026, 2, 3));
    EXPECT_EQ(japanese.title(), QString::fromUtf8("2026年2月"));
    // Weekdays are numbered here from 1 for Sunday, so 2 is Monday; Qt::DayOfWeek instead starts
    // with Monday as 1.
    us.setFirstWeekday(2); // an explicit first weekday overrides the locale's
    EXPECT_EQ(us.weekdaySymbols(), (QStringList{"M", "T", "W", "T", "F", "S", "S"}));
    EXPECT_EQ(us.leadingBlanks(), 6);
}

TEST_F(MiniMonthGridModelTest, TapKeepsHourAndMinuteAndZeroesSeconds)
{
    MiniMonthGridModel grid(clock, usLocale);
    grid.setSelection(local(2026, 3, 3, 14, 37, 45));
    QSignalSpy picked(&grid, &MiniMonthGridModel::picked);
    grid.tap(20);
    EXPECT_EQ(grid.selection(), local(2026, 3, 20, 14, 37, 0));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toDateTime(), local(2026, 3, 20, 14, 37, 0));
    EXPECT_EQ(grid.displayedMonth(), QDate(2026, 3, 1)); // a tap never moves the month
    // Days outside the month are ignored: no signal is sent.
    grid.tap(0);
    grid.tap(32);
    EXPECT_EQ(picked.count(), 1);
}

TEST_F(MiniMonthGridModelTest, FlagsSelectedTodayAndDaysBeforeTheLowerBound)
{
    MiniMonthGridModel grid(clock, usLocale); // today: 12 March 2026, from the clock
    grid.setSelection(local(2026, 3, 5, 10, 0));
    // The bound falls at 9:00 on the 12th, yet that day stays open to taps; only the days before
    // it are blocked.
    grid.setLowerBound(local(2026, 3, 12, 9, 0));
    const auto cells = grid.cells();
    const int blanks = grid.leadingBlanks();
    // Days count from 1 and indices from 0, after the blanks. March 2026 starts on a Sunday, so
    // there are none here and day 12 is at index 11.
    auto cell = [&](int day) { return cells[blanks + day - 1]; };
    // The flags after the day number are selected, today and before the bound.
    EXPECT_EQ(cell(12), (MiniMonthGridModel::Cell{12, false, true, false}));
    EXPECT_EQ(cell(11), (MiniMonthGridModel::Cell{11, false, false, true}));
    // A selection before the bound keeps its disc but cannot be tapped.
    EXPECT_EQ(cell(5), (MiniMonthGridModel::Cell{5, true, false, true}));
    EXPECT_EQ(cell(13), (MiniMonthGridModel::Cell{13, false, false, false}));

    QSignalSpy picked(&grid, &MiniMonthGridModel::picked);
    grid.tap(11);
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(grid.selection(), local(2026, 3, 5, 10, 0));
    // The time of day comes from the old selection, 10:00 on the 5th, not from the bound.
    grid.tap(12);
    EXPECT_EQ(grid.selection(), local(2026, 3, 12, 10, 0));
}

TEST_F(MiniMonthGridModelTest, MonthNavigationWrapsYearsAndIgnoresOutsideSelectionChanges)
{
    MiniMonthGridModel grid(clock, usLocale);
    grid.setSelection(local(2026, 12, 31, 23, 50));
    // The month is held as its first day, so stepping on from a selection on the 31st cannot run
    // past the end of a shorter month.
    grid.shift(1);
    EXPECT_EQ(grid.displayedMonth(), QDate(2027, 1, 1));
    EXPECT_EQ(grid.title(), "January 2027");
    grid.shift(-1);
    grid.shift(-1);
    EXPECT_EQ(grid.displayedMonth(), QDate(2026, 11, 1));
    grid.shift(-11);
    EXPECT_EQ(grid.displayedMonth(), QDate(2025, 12, 1));

    // A change from outside (the time field crossing midnight) leaves the month alone.
    grid.shift(12);
    grid.setSelection(local(2027, 1, 1, 0, 5));
    EXPECT_EQ(grid.displayedMonth(), QDate(2026, 12, 1));
    // The selection is 1 January while December is shown. Matching on the day number alone would
    // wrongly mark 1 December.
    for (const auto &c : grid.cells())
        EXPECT_FALSE(c.selected);
}

TEST(MiniMonthGridModel, NoSelectionGivesAnEmptyGrid)
{
    MiniMonthGridModel grid;
    EXPECT_TRUE(grid.cells().isEmpty());
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_TRUE(grid.title().isEmpty());
    // Without a month to start from, shifting and tapping do nothing, and no selection is made up.
    grid.shift(1);
    grid.tap(3);
    EXPECT_FALSE(grid.selection().isValid());
}
