/*
 * Checks the segment's state object together with a real MeetingManager and NotchViewModel, while
 * fakes stand in for the calendar store, the URL opener, the mouse buttons and the clock. Actions
 * go in through the state, such as toggling the composer, editing or joining; results are read
 * back from the state, from the manager's lists and from the panel's pin. The fake store holds its
 * answers, so a change to the meetings reaches the rows once calendars.answer() is called, and the
 * order of change, answer and check matters throughout.
 */
#include "MeetingsSegmentState.h"

#include "FakeCalendarStore.h"
#include "FakeMouseButtons.h"
#include "FakeUrlOpener.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "NotchViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Composer = MeetingsSegmentState::Composer;
using Content = MeetingsSegmentState::Content;
using Submission = AddMeetingFormState::Submission;

const QTimeZone berlin("Europe/Berlin");

// Berlin wall-clock time on 10 March 2026, moved on by whole days: at(11, 0) is 11:00 on the 10th
// and at(11, 0, 1) is 11:00 on the 11th.
QDateTime at(int hour, int minute, int days = 0)
{
    return QDateTime(QDate(2026, 3, 10).addDays(days), QTime(hour, minute), berlin);
}

class MeetingsSegmentStateTest : public testing::Test {
protected:
    // Holding is switched on and the clock set before start(), so the first request is made at
    // 10:00 and stays open until answer() delivers it. The state is then attached to a manager
    // that already has its first answer.
    void SetUp() override
    {
        calendars.holdAnswers = true;
        time.setNow(at(10, 0));
        meetings.start();
        calendars.answer();
        // A fixed locale keeps text formatted with it from depending on the machine that runs the
        // test.
        state = std::make_unique<MeetingsSegmentState>(time, berlin, QLocale("en_US"));
        state->setVm(&vm);
        state->setMeetings(&meetings);
    }
    // Adds a meeting and delivers the held answer, so its row exists when this returns. QUuid
    // prints lower case; the upper-case form is what the tests hand to edit() and compare with
    // editingId().
    QString addManual(const QString &title, const QDateTime &start, int minutes = 30,
                      std::optional<QString> link = std::nullopt)
    {
        const QUuid id = meetings.addManualMeeting(title, start, minutes, link);
        calendars.answer();
        return id.toString(QUuid::WithoutBraces).toUpper();
    }

    QTemporaryDir dir;
    ManualScheduler time;
    FakeCalendarStore calendars;
    FakeUrlOpener opener;
    LiveActivityCoordinator activities{time};
    // Built from the members above it, so those must stay declared first. The same scheduler is
    // passed twice, and one time.advance() therefore moves both uses.
    MeetingManager meetings{{calendars, opener, time, time, dir.filePath("meetings.json"), berlin}, &activities};
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons};
    // Declared last and so destroyed first, while the view model and manager it points to still
    // exist. Holding it by pointer also lets a test end it early with reset().
    std::unique_ptr<MeetingsSegmentState> state;
};
}

TEST_F(MeetingsSegmentStateTest, TheComposerFollowsItsTable)
{
    const QString manual = addManual("Manual", at(11, 0));
    calendars.add("cal/x", "Calendar", at(12, 0), at(12, 30));
    // The refresh interval has to pass before the manager asks the store again. The rows come
    // sorted by start, so Manual at 11:00 is row 0 and Calendar at 12:00 is row 1.
    time.advance(MeetingManager::refreshInterval);
    calendars.answer();
    ASSERT_EQ(meetings.upcomingEvents().size(), 2);
    const QString calendarRow = meetings.upcomingEvents()[1].id;

    EXPECT_EQ(state->composer(), Composer::Closed);
    EXPECT_EQ(state->headerButtonText(), "Add");
    state->toggleComposer();
    EXPECT_EQ(state->composer(), Composer::Adding);
    EXPECT_EQ(state->headerButtonText(), "Close");
    AddMeetingFormState *blank = state->form();
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank->isEditing());

    state->edit(calendarRow); // a calendar row has no edit
    EXPECT_EQ(state->composer(), Composer::Adding);
    state->edit(manual); // drops the blank form
    EXPECT_EQ(state->composer(), Composer::Editing);
    EXPECT_EQ(state->editingId(), manual);
    ASSERT_TRUE(state->form());
    EXPECT_TRUE(state->form()->isEditing());
    EXPECT_EQ(state->form()->title(), "Manual");

    state->toggleComposer(); // Close
    EXPECT_EQ(state->composer(), Composer::Closed);
    EXPECT_EQ(state->form(), nullptr);

    state->remove(manual); // the remove button leaves the composer alone
    calendars.answer();
    EXPECT_EQ(state->composer(), Composer::Closed);
    // The calendar row is the one left, so remove() took out the manual meeting and nothing else.
    EXPECT_EQ(meetings.upcomingEvents().size(), 1);
}

TEST_F(MeetingsSegmentStateTest, SubmittingAddsOrSavesOnceAndCloses)
{
    state->toggleComposer();
    AddMeetingFormState *form = state->form();
    // The title is stored without its outer spaces, and from the pasted sentence in the link field
    // just the web address is kept.
    form->setTitle("  Planning ");
    form->setLink("Join here: https://zoom.us/j/42 or call");
    form->submit();
    // Submitting closes the composer at once; it does not wait for the store's answer, which is
    // delivered on the next line.
    EXPECT_EQ(state->composer(), Composer::Closed);
    calendars.answer();
    ASSERT_EQ(meetings.manualMeetings().size(), 1);
    EXPECT_EQ(meetings.manualMeetings()[0].title, "Planning");
    EXPECT_EQ(meetings.manualMeetings()[0].link, "https://zoom.us/j/42");
    // Start and duration were not touched in the form: with the clock at 10:00 it offered 10:15
    // and 30 minutes by itself.
    EXPECT_EQ(meetings.manualMeetings()[0].start, at(10, 15));
    EXPECT_EQ(meetings.manualMeetings()[0].durationMinutes, 30);

    const QString id = meetings.upcomingEvents()[0].id;
    state->edit(id);
    state->form()->setTitle("Planning, moved");
    state->form()->setDurationMinutes(45);
    state->form()->submit();
    calendars.answer();
    // Still one meeting: saving an edit changes the stored entry and does not add a second one.
    ASSERT_EQ(meetings.manualMeetings().size(), 1);
    EXPECT_EQ(meetings.manualMeetings()[0].title, "Planning, moved");
    EXPECT_EQ(meetings.manualMeetings()[0].durationMinutes, 45);
    EXPECT_EQ(state->composer(), Composer::Closed);
}

TEST_F(MeetingsSegmentStateTest, PinsThePanelOnEveryChangeAndReleasesItWhenTheSegmentGoes)
{
    // The pin is put in a known state before the spy is attached, so the spy would count a write
    // made while a closed composer is being connected.
    vm.setPinnedOpen(false);
    QSignalSpy pins(&vm, &NotchViewModel::pinnedOpenChanged);
    // Shown: nothing written.
    MeetingsSegmentState fresh(time, berlin);
    fresh.setVm(&vm);
    fresh.setMeetings(&meetings);
    EXPECT_EQ(pins.count(), 0);

    state->toggleComposer();
    EXPECT_TRUE(vm.pinnedOpen());
    state->toggleComposer();
    EXPECT_FALSE(vm.pinnedOpen());
    state->toggleComposer();
    EXPECT_TRUE(vm.pinnedOpen());
    // If the pin outlived the state, the panel would stay open with no composer left to close it.
    state.reset(); // the module is left with the form open
    EXPECT_FALSE(vm.pinnedOpen());
}

// The composer's mode does not depend on the row: once the meeting is deleted, form() is null
// while the header still offers Close and the panel stays pinned. Code that reads form() while
// editing must therefore check for null.
TEST_F(MeetingsSegmentStateTest, EditingARowThatVanishedStaysEditingWithoutAForm)
{
    const QString id = addManual("Doomed", at(11, 0));
    state->edit(id);
    ASSERT_TRUE(state->form());
    meetings.deleteManualMeeting(id);
    calendars.answer();
    EXPECT_EQ(state->composer(), Composer::Editing);
    EXPECT_EQ(state->headerButtonText(), "Close");
    EXPECT_EQ(state->form(), nullptr);
    EXPECT_TRUE(vm.pinnedOpen());
}

TEST_F(MeetingsSegmentStateTest, TypedTextSurvivesARefresh)
{
    const QString id = addManual("Sync", at(11, 0));
    state->edit(id);
    AddMeetingFormState *form = state->form();
    form->setTitle("Sync with the new tit");
    time.advance(MeetingManager::refreshInterval);
    calendars.answer();
    // The same pointer shows that the refresh kept the form object and did not rebuild it from the
    // stored row, whose title is still "Sync".
    EXPECT_EQ(state->form(), form);
    EXPECT_EQ(form->title(), "Sync with the new tit");
}

TEST_F(MeetingsSegmentStateTest, ContentAndHeaderCount)
{
    // The form open without rows takes the segment: neither empty state is drawn under it.
    const struct {
        CalendarAccess access;
        bool rows;
        bool composing;
        // Rows come first: with one meeting the content is List, whatever the access and the form.
        // Without rows an open form gives None; with the form closed as well, access decides
        // between Empty and AccessCard.
        Content content;
        // -1 stands for no count and goes with each case that shows no list.
        int count;
    } cases[] = {
        {CalendarAccess::granted, false, false, Content::Empty, -1},
        {CalendarAccess::denied, false, false, Content::AccessCard, -1},
        {CalendarAccess::denied, true, false, Content::List, 1},
        {CalendarAccess::granted, true, false, Content::List, 1},
        {CalendarAccess::granted, false, true, Content::None, -1},
        {CalendarAccess::denied, false, true, Content::None, -1},
        {CalendarAccess::denied, true, true, Content::List, 1},
    };
    for (const auto &c : cases) {
        // toggleComposer() flips the state, so it is called just when the case wants the other
        // one.
        if (state->composing() != c.composing)
            state->toggleComposer();
        // Each case starts from a stopped, emptied manager. Requests still held are answered
        // before the access changes, so an old answer cannot land in the new case.
        meetings.stop();
        // Taken as a copy, because the deletions below change the manager's own list during the
        // loop.
        const auto manual = meetings.manualMeetings();
        for (const auto &m : manual)
            meetings.deleteManualMeeting(m.id.toString(QUuid::WithoutBraces));
        calendars.answer();
        calendars.access = c.access;
        if (c.rows)
            meetings.addManualMeeting("One", at(11, 0), 30, std::nullopt);
        // Access and rows are in place before start(), so the answer that follows already reflects
        // this case.
        meetings.start();
        calendars.answer();
        EXPECT_EQ(state->content(), c.content) << int(c.access) << c.rows << c.composing;
        EXPECT_EQ(state->headerCount(), c.count) << int(c.access) << c.rows << c.composing;
    }

    // Opening and closing the form tells the view the content changed.
    QSignalSpy changed(state.get(), &MeetingsSegmentState::contentChanged);
    // The last case left access denied, one row and the form open. Closing the form keeps List,
    // deleting the row brings AccessCard, and opening the form again gives None.
    state->toggleComposer();
    EXPECT_EQ(state->content(), Content::List);
    meetings.deleteManualMeeting(meetings.manualMeetings().first().id.toString(QUuid::WithoutBraces));
    calendars.answer();
    EXPECT_EQ(state->content(), Content::AccessCard);
    // Counted here so that signals from the deletion are not taken for those of the next toggle.
    // At least one more must come; the exact number is left open.
    const int before = int(changed.count());
    state->toggleComposer();
    EXPECT_EQ(state->content(), Content::None);
    EXPECT_GT(changed.count(), before);
}

TEST_F(MeetingsSegmentStateTest, AJoinOpensOnlyWebLinks)
{
    // The scheme is matched regardless of case, so HTTPS passes, while the file and calshow
    // addresses do not reach the opener.
    state->join("HTTPS://zoom.us/j/1");
    state->join("file:///home/me/.ssh/id_rsa");
    state->join("calshow:123");
    ASSERT_EQ(opener.web.size(), 1);
    EXPECT_EQ(opener.web[0].host(), "zoom.us");
    state->openCalendarFolder();
    EXPECT_EQ(opener.folders, QStringList{"/calendars"});
}

// The card says whether the calendars folder is missing or holds no calendar; an Open Folder or
// a Join that did not open says so, with the folder's place or the link, until the next one.
TEST_F(MeetingsSegmentStateTest, TheCardTellsAMissingFolderFromAnEmptyOneAndWhyNothingOpened)
{
    // The path is set but the folder not yet created. The title changes right after mkpath() with
    // no refresh between, so it follows the folder as it is at the call.
    calendars.folderPath = dir.filePath("calendars");
    EXPECT_EQ(state->accessTitle(), "No Calendar Folder");
    ASSERT_TRUE(QDir().mkpath(calendars.folderPath));
    EXPECT_EQ(state->accessTitle(), "No Calendar in the Folder");

    QSignalSpy problems(&meetings, &MeetingManager::openProblemChanged);
    opener.outcome = OpenOutcome::noApplication;
    state->openCalendarFolder();
    EXPECT_EQ(meetings.openProblem(),
              "Couldn't open the folder — no file manager is set up. It is at " + calendars.folderPath);
    opener.outcome = OpenOutcome::notStarted;
    state->join("https://meet.example.org/abc");
    EXPECT_EQ(meetings.openProblem(),
              "Couldn't open the link — the web browser didn't start. The link: https://meet.example.org/abc");
    opener.outcome = OpenOutcome::opened;
    state->join("https://meet.example.org/abc");
    EXPECT_TRUE(meetings.openProblem().isEmpty());
    // Three attempts give four changes, which fits the old message being cleared before a new one
    // is set: folder message set (1), cleared (2), link message set (3), cleared (4). Swapping one
    // message straight for the other would give three.
    EXPECT_EQ(problems.count(), 4);
}

// Why the folder did not open is said on the card that opens it: once calendars show, the card
// is gone and so is that line. Why a row's link did not open stays, its row still there.
TEST_F(MeetingsSegmentStateTest, WhyTheFolderDidNotOpenGoesOnceCalendarsShow)
{
    // Announcing the change makes the manager ask again without waiting for the refresh interval;
    // answer() then delivers the new access and rows.
    const auto refresh = [&](CalendarAccess access) {
        calendars.access = access;
        calendars.announceChange();
        calendars.answer();
    };
    refresh(CalendarAccess::denied);
    ASSERT_EQ(state->content(), MeetingsSegmentState::Content::AccessCard);
    opener.outcome = OpenOutcome::noApplication;
    state->openCalendarFolder();
    ASSERT_FALSE(meetings.openProblem().isEmpty());
    calendars.add("cal/x", "Calendar", at(12, 0), at(12, 30));
    refresh(CalendarAccess::granted);
    ASSERT_EQ(state->content(), MeetingsSegmentState::Content::List);
    EXPECT_EQ(meetings.openProblem(), "");

    opener.outcome = OpenOutcome::notStarted;
    state->join("https://meet.example.org/abc");
    // Access goes and comes back, the same change that cleared the folder message above, and the
    // link message has to outlast it.
    refresh(CalendarAccess::denied);
    refresh(CalendarAccess::granted);
    EXPECT_FALSE(meetings.openProblem().isEmpty());
}
