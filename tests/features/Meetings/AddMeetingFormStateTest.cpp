/*
 * Checks the state behind a form that adds or edits a meeting: its starting values, its day label,
 * when it may be submitted and what it then hands over. A form built without a row is a new
 * meeting that takes its date from the clock, and one built from a row takes its values from that
 * row. Submissions arrive through a callback, which the shared helper stores in a list. The clock
 * is manual, so tests that depend on the starting date set it before they build the form.
 */
#include "AddMeetingFormState.h"

#include "ManualScheduler.h"

#include <gtest/gtest.h>

namespace {
using Submission = AddMeetingFormState::Submission;

const QTimeZone berlin("Europe/Berlin");

// Whole days are added to the date before the time is applied, so the clock time stays as given:
// at(9, 0, 2) is 9:00 on Wednesday, 4 March.
QDateTime at(int hour, int minute, int days = 0)
{
    return QDateTime(QDate(2026, 3, 2).addDays(days), QTime(hour, minute), berlin); // a Monday
}

EventInfo manualRow(qint64 seconds, std::optional<QUrl> link = std::nullopt)
{
    EventInfo e;
    e.id = QStringLiteral("8D2C6B0E-4F1A-4C8E-9E55-2B7C0F3D1A11");
    e.title = QStringLiteral("Review");
    e.start = at(15, 0);
    // Negative seconds put the end before the start: -600 gives 14:50 for a start at 15:00.
    e.end = e.start.addSecs(seconds);
    e.joinURL = std::move(link);
    e.isManual = true;
    return e;
}

// Keeps a form together with its clock and what it submitted. The callback captures this, so a
// Form must stay where it was built. The clock and the list are declared before the state, so they
// exist when it is built and outlive it.
struct Form {
    explicit Form(std::optional<EventInfo> initial = std::nullopt, QLocale locale = QLocale("en_US"))
        : state(
            std::move(initial), [this](const Submission &s) { handed.append(s); }, time, berlin, locale)
    {}
    ManualScheduler time;
    QList<Submission> handed;
    AddMeetingFormState state;
};
}

TEST(AddMeetingFormState, InitialValues)
{
    {
        // A clock of its own instead of the Form helper, because the time must be set before the
        // state is built: the default date is now plus 15 minutes, here 10:15.
        ManualScheduler clock;
        clock.setNow(at(10, 0));
        AddMeetingFormState blank(std::nullopt, {}, clock, berlin, QLocale("en_US"));
        EXPECT_EQ(blank.title(), "");
        EXPECT_EQ(blank.link(), "");
        EXPECT_EQ(blank.date(), at(10, 15));
        EXPECT_EQ(blank.durationMinutes(), 30);
        EXPECT_EQ(blank.durationLabel(), "30 min");
        EXPECT_EQ(blank.buttonText(), "Add");
        EXPECT_FALSE(blank.pickingDay());
        EXPECT_FALSE(blank.canAdd());
    }
    // Durations become whole minutes with a floor of 5: 45 * 60 + 59 seconds gives 45, and 4
    // minutes or a negative span gives 5. A missing link reads as an empty string.
    const struct {
        qint64 seconds;
        std::optional<QUrl> link;
        int minutes;
        const char *linkText;
    } cases[] = {
        {90 * 60, QUrl("https://zoom.us/j/7"), 90, "https://zoom.us/j/7"}, // 90 kept
        {45 * 60 + 59, std::nullopt, 45, ""}, // truncated
        {4 * 60, std::nullopt, 5, ""}, // at least 5
        {-600, std::nullopt, 5, ""}, // ends before it starts
    };
    for (const auto &c : cases) {
        ManualScheduler clock;
        clock.setNow(at(10, 0));
        AddMeetingFormState edit(manualRow(c.seconds, c.link), {}, clock, berlin);
        EXPECT_EQ(edit.title(), "Review");
        EXPECT_EQ(edit.link(), QString(c.linkText));
        // The date comes from the row, not from the clock at 10:00.
        EXPECT_EQ(edit.date(), at(15, 0));
        EXPECT_EQ(edit.durationMinutes(), c.minutes) << c.seconds;
        EXPECT_EQ(edit.buttonText(), "Save");
        EXPECT_TRUE(edit.canAdd());
    }
}

TEST(AddMeetingFormState, CanAddIgnoresSpacesAndTabsOnly)
{
    // A no-break space and an em space count as blank, while a line break counts as text. The
    // button state and submit() must agree: where canAdd() is false, submit() hands over nothing.
    const struct {
        const char *title;
        bool can;
    } cases[] = {{"", false}, {"   ", false}, {"\t \u00A0\u2003", false}, {" x ", true}, {"\n", true}};
    for (const auto &c : cases) {
        Form f;
        f.state.setTitle(QString::fromUtf8(c.title));
        EXPECT_EQ(f.state.canAdd(), c.can) << c.title;
        f.state.submit();
        EXPECT_EQ(f.handed.size(), c.can ? 1 : 0) << c.title;
    }
}

TEST(AddMeetingFormState, DayLabelInTwoLocales)
{
    // An empty date keeps the form's own default: built at 23:50, it falls on 00:05 the next day,
    // hence "Tomorrow". The words for today and tomorrow are the same in both locales; only the
    // dated label follows the locale.
    const struct {
        QDateTime builtAt;
        QDateTime date;
        const char *english;
        const char *german;
    } cases[] = {
        {at(10, 0), at(10, 15), "Today", "Today"},
        {at(23, 50), {}, "Tomorrow", "Tomorrow"}, // now + 15 min is past midnight
        {at(10, 0), at(9, 0, 1), "Tomorrow", "Tomorrow"},
        {at(10, 0), at(9, 0, 2), "Wed, Mar 4", "Mi., 4. März"},
    };
    for (const auto &c : cases) {
        for (const bool german : {false, true}) {
            ManualScheduler clock;
            clock.setNow(c.builtAt);
            AddMeetingFormState form(std::nullopt, {}, clock, berlin, german ? QLocale("de_DE") : QLocale("en_US"));
            if (c.date.isValid())
                form.setDate(c.date);
            EXPECT_EQ(form.dayLabel(), QString::fromUtf8(german ? c.german : c.english))
                << c.builtAt.toString().toStdString() << german;
        }
    }
}

TEST(AddMeetingFormState, SubmitHandsOverTheMeetingLinkAndTheTrimmedTitle)
{
    // In pasted text the meeting link wins over an ordinary one before it, and the lines around it
    // are dropped. Blank input becomes no link at all rather than an empty string.
    const struct {
        const char *link;
        std::optional<QString> handed;
    } cases[] = {
        {"Hi all,\nagenda at https://docs.example.com/a\njoin https://acme.zoom.us/j/991?pwd=x\nthanks",
         "https://acme.zoom.us/j/991?pwd=x"},
        {"   \t ", std::nullopt},
        {"", std::nullopt},
        {"  room 4 ", "  room 4 "}, // no link found: as typed
        {"call me", "call me"},
    };
    for (const auto &c : cases) {
        Form f;
        f.time.setNow(at(10, 0));
        f.state.setTitle("\t Design review  ");
        f.state.setLink(QString::fromUtf8(c.link));
        f.state.submit();
        // Must stop here on failure, since the lines below index the first submission.
        ASSERT_EQ(f.handed.size(), 1) << c.link;
        EXPECT_EQ(f.handed[0].title, "Design review");
        EXPECT_EQ(f.handed[0].link, c.handed) << c.link;
    }
}

TEST(AddMeetingFormState, ANewFormStartsOverAfterASubmitAndAnEditFormKeepsItsValues)
{
    Form blank;
    blank.time.setNow(at(10, 0));
    AddMeetingFormState &f = blank.state;
    f.setTitle("One");
    f.setLink("https://meet.google.com/abc-defg-hij");
    f.setDurationMinutes(45);
    f.setDate(at(16, 0, 1));
    // Moves the clock on so that a reset date can be told from the first default: 10:05 plus 15
    // minutes is 10:20, not 10:15.
    blank.time.setNow(at(10, 5));
    f.submit();
    ASSERT_EQ(blank.handed.size(), 1);
    EXPECT_EQ(blank.handed[0], (Submission{"One", at(16, 0, 1), 45, "https://meet.google.com/abc-defg-hij"}));
    EXPECT_EQ(f.title(), "");
    EXPECT_EQ(f.link(), "");
    EXPECT_EQ(f.date(), at(10, 20));
    // The duration is the one value that carries over to the next meeting.
    EXPECT_EQ(f.durationMinutes(), 45);

    Form edit(manualRow(1800));
    edit.state.setTitle("Review 2");
    edit.state.submit();
    EXPECT_EQ(edit.state.title(), "Review 2");
    // value(0) yields a default submission when the list is empty, so a missing one fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(edit.handed.value(0).start, at(15, 0));
}

TEST(AddMeetingFormState, TheDayPageClosesOnANewDateAndBoundsOnlyANewMeeting)
{
    Form blank;
    blank.time.setNow(at(10, 0));
    blank.state.toggleDay();
    EXPECT_TRUE(blank.state.pickingDay());
    // The clock was set after the form was built, so the bound has to follow the current time.
    EXPECT_EQ(blank.state.lowerBound(), at(10, 0));
    blank.state.setDate(at(10, 15, 3));
    EXPECT_FALSE(blank.state.pickingDay());
    blank.state.toggleDay();
    // Closing without a choice leaves the date as it was.
    blank.state.closeDay();
    EXPECT_FALSE(blank.state.pickingDay());
    EXPECT_EQ(blank.state.date(), at(10, 15, 3));

    Form edit(manualRow(1800));
    edit.state.toggleDay();
    // An invalid date means no lower bound when editing.
    EXPECT_FALSE(edit.state.lowerBound().isValid());
}
