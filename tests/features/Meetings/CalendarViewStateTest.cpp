/*
 * Checks a calendar view that shows a month grid with event dots and an agenda for the selected
 * day. Changing the mode, month or day makes the state query the calendar store through the
 * meeting manager, and the answers fill the dots and the agenda. The fake store holds its answers
 * until a test releases them, one by one or all together, so tests can look at the state in
 * between and let old answers arrive late. The date comes from a manual clock, set before a state
 * is built because that date is selected at first.
 */
#include "CalendarViewState.h"

#include "FakeCalendarStore.h"
#include "FakeUrlOpener.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QLocale us(QLocale::English, QLocale::UnitedStates); // Sunday first
const QLocale de(QLocale::German, QLocale::Germany); // Monday first

// The members are in dependency order: the manager is built from those above it and so is
// destroyed before them. States come from make() and point at the fixture's manager, so a test
// drops them before the fixture goes.
class CalendarViewStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Queries stay open until answer() or answerNext(); without this the tests could not look
        // at the state while one is out.
        calendars.holdAnswers = true;
        // The 31st is chosen by use in the month steps: February has no such day, so a shift that
        // kept the day number would overflow.
        time.setNow(at(2026, 1, 31, 15, 0));
    }

    QDateTime at(int y, int m, int d, int hour = 12, int minute = 0) const
    {
        return QDateTime(QDate(y, m, d), QTime(hour, minute), zone);
    }
    std::unique_ptr<CalendarViewState> make(const QLocale &locale = us)
    {
        return std::make_unique<CalendarViewState>(&meetings, time, zone, locale);
    }
    // Tells queries apart by their span: more than one day counts as a month, anything shorter as
    // a day. Passing the earlier size of the query list counts only what came after it.
    std::pair<int, int> queriesSince(qsizetype from) const
    {
        int months = 0, days = 0;
        for (qsizetype i = from; i < calendars.queries.size(); ++i) {
            const auto &q = calendars.queries[i];
            (q.from.daysTo(q.to) > 1 ? months : days)++;
        }
        return {months, days};
    }
    static QList<int> dayNumbers(const CalendarViewState &s)
    {
        // Sorted so that the result can be compared with a plain list, whatever order the days
        // come in.
        QList<int> days = s.monthEventDays().values();
        std::sort(days.begin(), days.end());
        return days;
    }
    static QStringList titles(const CalendarViewState &s)
    {
        QStringList t;
        for (const auto &e : s.dayEvents())
            t.append(e.title);
        return t;
    }

    QTimeZone zone{"Europe/Berlin"};
    QTemporaryDir dir;
    ManualScheduler time;
    LiveActivityCoordinator activities{time};
    FakeCalendarStore calendars;
    FakeUrlOpener opener;
    MeetingManager meetings{{calendars, opener, time, time, dir.filePath(QStringLiteral("meetings.json")), zone},
                            &activities};
};
}

TEST_F(CalendarViewStateTest, GridFollowsTheFirstWeekdayAndMarksTodaySelectedAndEventDays)
{
    // Blanks are the empty cells before the 1st, and the rows follow from blanks plus days,
    // rounded up to full weeks: 0 + 28 fills 4, 6 + 28 = 34 needs 5, and 6 + 31 = 37 needs 6.
    struct Case {
        const char *name;
        QLocale locale;
        QDate today;
        int blanks, rows;
        const char *firstSymbol;
    } cases[] = {
        // February 2026 starts on a Sunday and has 28 days.
        {"Sunday-first, 28 days from the first weekday", us, {2026, 2, 10}, 0, 4, "S"},
        {"Monday-first, month from a Sunday", de, {2026, 2, 10}, 6, 5, "M"},
        // August 2026: 31 days from a Saturday.
        {"Sunday-first, 31 days from the last weekday", us, {2026, 8, 3}, 6, 6, "S"},
        {"Monday-first, 31 days from a Saturday", de, {2026, 8, 3}, 5, 6, "M"},
    };
    for (const auto &c : cases) {
        // Must come before make(), since the new state starts on the month and day of the clock.
        time.setNow(QDateTime(c.today, QTime(9, 0), zone));
        auto state = make(c.locale);
        EXPECT_EQ(state->rowCount(), c.rows) << c.name;
        EXPECT_EQ(state->weekdaySymbols().first(), QString(c.firstSymbol)) << c.name;
        const auto cells = state->cells();
        ASSERT_EQ(cells.size(), c.blanks + c.today.daysInMonth()) << c.name; // nothing after the last day
        EXPECT_EQ(cells[c.blanks].day, 1) << c.name;
        if (c.blanks > 0) {
            EXPECT_EQ(cells[c.blanks - 1].day, 0) << c.name;
        }
        // Day d sits at blanks + d - 1: with 6 blanks, 10 February is cell 15.
        const auto &todayCell = cells[c.blanks + c.today.day() - 1];
        EXPECT_TRUE(todayCell.today && todayCell.selected) << c.name;
    }

    time.setNow(at(2026, 2, 10));
    auto state = make();
    calendars.add("cal/a", "A", at(2026, 2, 10, 9), at(2026, 2, 10, 10));
    calendars.add("cal/b", "B", at(2026, 2, 20, 9), at(2026, 2, 20, 10));
    // Events are added before this, because entering Month is what sends the queries. Selecting
    // another day sends one more, hence the second answer().
    state->setMode(CalendarViewState::Month);
    calendars.answer();
    state->selectDay(20);
    calendars.answer();
    const auto cells = state->cells();
    // Sunday-first February 2026 has no blanks, so the 10th is cell 9. The flags after the day
    // number are today, selected and has events.
    EXPECT_EQ(cells[9], (CalendarViewState::Cell{10, true, false, true})); // today, with events
    EXPECT_EQ(cells[19], (CalendarViewState::Cell{20, false, true, true})); // selected keeps its dot
    EXPECT_EQ(cells[20], (CalendarViewState::Cell{21, false, false, false}));
    // March also has a 10th and a 20th, which must carry no mark. The shift selects the 1st, so
    // that is the one cell allowed to be selected.
    state->shiftMonth(1); // today and the selection belong to February only
    for (const auto &cell : state->cells())
        EXPECT_FALSE(cell.today || (cell.selected && cell.day != 1));
}

TEST_F(CalendarViewStateTest, ShiftMonthSelectsTodayOnTheCurrentMonthElseTheFirstDay)
{
    auto state = make(); // 31 January 2026
    EXPECT_TRUE(state->isCurrentMonth());
    EXPECT_EQ(state->agendaTitle(), "Today");

    // Steps build on each other: -2 goes from March back to January, where today, the 31st, is
    // selected again instead of the 1st. 13 months from December 2025 cross two year ends to
    // January 2027.
    struct Step {
        int months;
        QDate month; // any day of the displayed month
        QDate selected;
        bool current;
        const char *agenda;
    } steps[] = {
        {1, {2026, 2, 1}, {2026, 2, 1}, false, "Tomorrow"}, // no overflow into March
        {1, {2026, 3, 1}, {2026, 3, 1}, false, "Sunday, Mar 1"},
        {-2, {2026, 1, 1}, {2026, 1, 31}, true, "Today"},
        {-1, {2025, 12, 1}, {2025, 12, 1}, false, "Monday, Dec 1"},
        {13, {2027, 1, 1}, {2027, 1, 1}, false, "Friday, Jan 1"},
    };
    for (const auto &s : steps) {
        state->shiftMonth(s.months);
        // Converted to the fixture's zone before the date is taken, as the same instant can fall
        // on another day elsewhere. Only year and month are compared, so the state may hold any
        // day of the month.
        const QDate shown = state->displayedMonth().toTimeZone(zone).date();
        EXPECT_EQ(QDate(shown.year(), shown.month(), 1), QDate(s.month.year(), s.month.month(), 1)) << s.agenda;
        EXPECT_EQ(state->selectedDay().toTimeZone(zone).date(), s.selected) << s.agenda;
        EXPECT_EQ(state->isCurrentMonth(), s.current) << s.agenda;
        EXPECT_EQ(state->agendaTitle(), QString(s.agenda));
    }
    state->jumpToToday();
    EXPECT_TRUE(state->isCurrentMonth());
    // The selection takes the full current time, 15:00 included, not just the date.
    EXPECT_EQ(state->selectedDay(), time.now());

    auto german = make(de);
    german->shiftMonth(2);
    EXPECT_EQ(german->agendaTitle(), QStringLiteral("Sonntag, 1. M\u00e4rz"));
    EXPECT_EQ(german->monthTitle(), QStringLiteral("M\u00e4rz 2026"));
    // Stays on the clock's month although the view has moved on to March.
    EXPECT_EQ(german->todayMonthTitle(), QStringLiteral("Januar 2026"));
}

TEST_F(CalendarViewStateTest, ReloadsOnlyWhatEachEventNeedsAndListModeKeepsTheState)
{
    calendars.add("cal/a", "Standup", at(2026, 1, 31, 9), at(2026, 1, 31, 9, 30));
    calendars.add("cal/b", "Review", at(2026, 1, 12, 9), at(2026, 1, 12, 10));
    auto state = make();
    state->shown();
    calendars.announceChange();
    EXPECT_EQ(queriesSince(0), std::make_pair(0, 0)) << "List loads nothing";

    // Expected counts are month queries first, then day queries. A tap on a day leaves the month
    // alone, so it costs one day query, while a new month also changes the selected day and costs
    // one of each. In List nothing is loaded, even when the calendar changes.
    struct Step {
        const char *what;
        std::function<void()> run;
        std::pair<int, int> monthsAndDays;
    } steps[] = {
        {"to Month", [&] { state->setMode(CalendarViewState::Month); }, {1, 1}},
        {"day tap", [&] { state->selectDay(12); }, {0, 1}},
        {"calendar change in Month", [&] { calendars.announceChange(); }, {1, 1}},
        {"chevron", [&] { state->shiftMonth(-1); }, {1, 1}},
        {"Today", [&] { state->jumpToToday(); }, {1, 1}},
        {"to List", [&] { state->setMode(CalendarViewState::List); }, {0, 0}},
        {"calendar change in List", [&] { calendars.announceChange(); }, {0, 0}},
    };
    for (const auto &s : steps) {
        // Taken before the step so that only its own queries are counted. They are answered after
        // the check, which leaves none open for the next step.
        const auto before = calendars.queries.size();
        s.run();
        EXPECT_EQ(queriesSince(before), s.monthsAndDays) << s.what;
        calendars.answer();
    }
    // "List" kept the dots and the agenda of the last answers; back in "Month" they show at once.
    EXPECT_EQ(dayNumbers(*state), (QList<int>{12, 31}));
    // "Today" was the last move, so the agenda is that of the 31st; "Review" on the 12th has only
    // its dot.
    EXPECT_EQ(titles(*state), QStringList{"Standup"});
    // Nothing is answered after this, so what shows can only be the values kept from before.
    state->setMode(CalendarViewState::Month);
    EXPECT_EQ(dayNumbers(*state), (QList<int>{12, 31}));
    EXPECT_EQ(titles(*state), QStringList{"Standup"});
}

TEST_F(CalendarViewStateTest, AnswersForMonthsAndDaysPassedOverAreDropped)
{
    calendars.add("cal/feb", "February", at(2026, 2, 5, 9), at(2026, 2, 5, 10));
    calendars.add("cal/mar", "March", at(2026, 3, 7, 9), at(2026, 3, 7, 10));
    calendars.add("cal/apr", "April", at(2026, 4, 9, 9), at(2026, 4, 9, 10));
    auto state = make();
    state->setMode(CalendarViewState::Month);
    // Entering Month and the three shifts each ask for a month and a day, so eight queries wait.
    // The first six belong to the months passed over, and the last two to April.
    state->shiftMonth(1);
    state->shiftMonth(1);
    state->shiftMonth(1); // April
    // The answers for January, February and March come first and change nothing.
    for (int i = 0; i < 6; ++i)
        calendars.answerNext();
    EXPECT_TRUE(state->monthEventDays().isEmpty());
    EXPECT_TRUE(state->dayEvents().isEmpty());
    calendars.answer();
    EXPECT_EQ(dayNumbers(*state), QList<int>{9});

    // Two day queries are now out. If the first answer were taken, the event of the 9th would
    // appear under the 5th.
    state->selectDay(9);
    state->selectDay(5);
    calendars.answerNext(); // the 9th, passed over
    EXPECT_TRUE(state->dayEvents().isEmpty());
    calendars.answer();
    EXPECT_TRUE(state->dayEvents().isEmpty()) << "nothing on 5 April";
    state->selectDay(9);
    calendars.answer();
    EXPECT_EQ(titles(*state), QStringList{"April"});

    // A screen that went away while its queries were out is not touched by their answers.
    state->shiftMonth(-1);
    // Destroys the state with its month and day queries still open. Both are then answered, so the
    // callbacks have to cope with the state being gone.
    state.reset();
    EXPECT_EQ(calendars.answer(), 2);
}

TEST_F(CalendarViewStateTest, AgendaRowsSayAllDayOrTheirTimesInTheLocale)
{
    MeetingManager::EventInfo timed;
    timed.start = at(2026, 1, 31, 9, 30);
    timed.end = at(2026, 1, 31, 10, 0);
    // Keeps the same start and end, so the flag alone must decide that the times are left out.
    MeetingManager::EventInfo allDay = timed;
    allDay.isAllDay = true;
    auto english = make(us);
    auto german = make(de);
    // A no-break space stands before the day period.
    EXPECT_EQ(english->timeText(timed).replace(QChar(0x00A0), QLatin1Char(' ')), "9:30 AM \u2013 10:00 AM");
    EXPECT_EQ(german->timeText(timed), "09:30 \u2013 10:00");
    EXPECT_EQ(english->timeText(allDay), "All-day");
}
