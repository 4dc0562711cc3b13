#include "FakeCalendarStore.h"
#include "FakeMouseButtons.h"
#include "FakeUrlOpener.h"
#include "FeatureRegistry.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "MeetingsSegmentState.h"
#include "NotchGeometry.h"
#include "NotchViewModel.h"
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

namespace meetingssegment_tests {

// The segment over the real meetings model and a fake calendar, driven by clicks and keys.
class MeetingsSegment : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        FrameTicker::setDefaultTimeSource(&clock, &clock);
        calendars.holdAnswers = true;
        meetings.start();
        calendars.answer();
        ui.install(&meetings);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(540, 420);
        view.setInitialProperties({{"vm", QVariant::fromValue(&vm)}});
        ASSERT_TRUE(ui.load(QStringLiteral("calendar/MeetingsSegment"), QuickViewHarness::Show::Active));
    }
    void TearDown() override
    {
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    void type(const QString &field, const QString &text)
    {
        QQuickItem *input = ui.item("field:" + field);
        ui.click(input, QPointF(4, input ? input->height() / 2 : 0));
        for (const QChar c : text)
            QTest::keyClick(&view, c.toLatin1());
    }
    MeetingsSegmentState *state() { return view.rootObject()->property("segment").value<MeetingsSegmentState *>(); }

    QTemporaryDir dir;
    ManualScheduler clock;
    FakeCalendarStore calendars;
    FakeUrlOpener opener;
    MeetingManager meetings{{calendars, opener, clock, clock, dir.filePath("meetings.json")}, nullptr};
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}),
        clock, buttons};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

// Escape closes the innermost thing first: the day page (the typed title stays), then the form,
// and only then reaches the panel.
TEST_F(MeetingsSegment, EscapeClosesTheDayPageThenTheFormBeforeThePanel)
{
    ui.click("composerButton");
    type("Title", "Retro");
    ui.click("dayButton");
    ASSERT_TRUE(ui.item("dayPicker"));
    EXPECT_TRUE(ui.escapeTaken());
    EXPECT_FALSE(ui.item("dayPicker"));
    ASSERT_TRUE(ui.item("addMeetingForm"));
    EXPECT_EQ(state()->form()->title(), "Retro");
    EXPECT_TRUE(ui.escapeTaken());
    EXPECT_FALSE(ui.item("addMeetingForm"));
    EXPECT_FALSE(vm.pinnedOpen());
    EXPECT_FALSE(ui.escapeTaken()) << "with nothing open the panel has it";
}

// The form opens with its title taking the keys: what is typed right after "+ Add" is the title,
// and one Tab on the link goes into the link field, not into the title.
TEST_F(MeetingsSegment, TheFormOpensWithItsTitleTakingTheKeys)
{
    ui.click("composerButton");
    AddMeetingFormState *form = state()->form();
    ASSERT_TRUE(form);
    for (const QChar c : QStringLiteral("Retro"))
        QTest::keyClick(&view, c.toLatin1());
    QTest::keyClick(&view, Qt::Key_Tab);
    const QString link = QStringLiteral("https://meet.google.com/abc-defg-hij");
    for (const QChar c : link)
        QTest::keyClick(&view, c.toLatin1());
    ui.settle();
    EXPECT_EQ(form->title().toStdString(), "Retro");
    EXPECT_EQ(form->link().toStdString(), link.toStdString());
}

TEST_F(MeetingsSegment, AddTypeAndSubmitAddsOnceAndClosesTheForm)
{
    EXPECT_FALSE(ui.item("addMeetingForm"));
    ui.click("composerButton");
    ASSERT_TRUE(ui.item("addMeetingForm"));
    EXPECT_TRUE(vm.pinnedOpen());

    ui.click("submitButton"); // no title yet: nothing
    EXPECT_TRUE(meetings.manualMeetings().isEmpty());

    type("Title", "Retro");
    ui.click("submitButton");
    ASSERT_EQ(meetings.manualMeetings().size(), 1);
    EXPECT_EQ(meetings.manualMeetings()[0].title, "Retro");
    EXPECT_EQ(meetings.manualMeetings()[0].start, clock.now().addSecs(900));
    EXPECT_FALSE(ui.item("addMeetingForm"));
    EXPECT_FALSE(vm.pinnedOpen());

    calendars.answer();
    EXPECT_TRUE(ui.item("eventRow:Retro"));
}

// The length menu opens beside its button (below where it fits) with the four lengths, and the one chosen becomes the
// form's.
TEST_F(MeetingsSegment, TheLengthMenuOffersTheLengthsBelowItsButtonAndSetsTheChosenOne)
{
    ui.click("composerButton");
    QQuickItem *form = ui.item("addMeetingForm");
    ASSERT_TRUE(form);
    QObject *state = form->property("form").value<QObject *>();
    ASSERT_TRUE(state);
    const int before = state->property("durationMinutes").toInt();
    QQuickItem *button = ui.item("durationButton");
    ui.click(button);
    QQuickItem *choice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (choice = ui.item("duration:45", view.contentItem())); }, 5000));
    for (const char *other : {"duration:15", "duration:30", "duration:60"})
        EXPECT_TRUE(ui.item(other, view.contentItem())) << other;
    // Below the button where the menu fits there, else back from it, and always inside the
    // area it is shown over (here the segment's clipped view, shorter than the panel's body).
    const double menuTop = ui.item("duration:15", view.contentItem())->mapToScene({0, 0}).y();
    const double menuBottom = ui.item("duration:60", view.contentItem())->mapToScene({0, 24}).y();
    EXPECT_GE(menuTop, 0);
    EXPECT_LE(menuBottom, view.height()) << menuTop << " " << menuBottom;

    ASSERT_NE(before, 45);
    ui.click(choice);
    EXPECT_EQ(state->property("durationMinutes").toInt(), 45);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.item("duration:45", view.contentItem()); }, 5000));
}

TEST_F(MeetingsSegment, AManualRowOpensItsFormAndTypedTextSurvivesARefresh)
{
    meetings.addManualMeeting("Sync", clock.now().addSecs(3600), 30, std::nullopt);
    calendars.add("cal/x", "Board", clock.now().addSecs(7200), clock.now().addSecs(9000));
    clock.advance(MeetingManager::refreshInterval);
    calendars.answer();

    ui.click("eventRow:Board"); // a calendar row opens nothing
    EXPECT_FALSE(ui.item("addMeetingForm"));

    ui.click("eventRow:Sync", QPointF(60, 10));
    ASSERT_TRUE(ui.item("addMeetingForm"));
    AddMeetingFormState *form = state()->form();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "Sync");
    type("Title", "X");
    const QString typed = form->title();
    EXPECT_EQ(typed.size(), 5);

    clock.advance(MeetingManager::refreshInterval);
    calendars.answer();
    EXPECT_EQ(state()->form(), form);
    EXPECT_EQ(ui.item("field:Title")->property("text").toString(), typed);
    EXPECT_EQ(meetings.manualMeetings()[0].title, "Sync");
}

TEST_F(MeetingsSegment, RemovePassesTheRowsId)
{
    meetings.addManualMeeting("Keep", clock.now().addSecs(3600), 30, std::nullopt);
    meetings.addManualMeeting("Drop", clock.now().addSecs(4000), 30, std::nullopt);
    calendars.answer();
    ui.click(ui.item("removeButton", ui.item("eventRow:Drop")));
    calendars.answer();
    ASSERT_EQ(meetings.manualMeetings().size(), 1);
    EXPECT_EQ(meetings.manualMeetings()[0].title, "Keep");
    EXPECT_FALSE(ui.item("addMeetingForm")) << "removing leaves the composer alone";
}

// Without a calendar folder the form has the segment to itself (a manual meeting needs no
// folder); in a segment as short as the calendar module's, its day page scrolls inside it.
TEST_F(MeetingsSegment, WithoutACalendarFolderTheFormTakesTheSegmentAndItsDayPageScrollsInside)
{
    meetings.stop();
    calendars.access = CalendarAccess::denied;
    meetings.start();
    calendars.answer();
    EXPECT_TRUE(ui.item("accessCard"));
    ui.click("composerButton");
    EXPECT_TRUE(ui.item("addMeetingForm"));
    EXPECT_FALSE(ui.item("accessCard"));
    ui.click("composerButton");
    EXPECT_FALSE(ui.item("addMeetingForm"));
    EXPECT_TRUE(ui.item("accessCard"));

    view.rootObject()->setHeight(190);
    ui.click("composerButton");
    ui.click("dayButton");
    QQuickItem *page = ui.item("dayPicker");
    ASSERT_TRUE(page);
    const QRectF segment(0, 0, view.rootObject()->width(), 190);
    EXPECT_TRUE(segment.contains(shownRect(page)));
    QQuickItem *last = ui.item("day31");
    ASSERT_TRUE(last);
    const auto whole = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    EXPECT_NE(shownRect(last), whole(last)) << "the page fitted: the test shows nothing";
    QQuickItem *scroller = ui.item("composerScroll");
    ASSERT_TRUE(scroller);
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
    EXPECT_TRUE(QQuickTest::qWaitForPolish(&view));
    EXPECT_EQ(shownRect(last), whole(last));
    EXPECT_TRUE(segment.contains(whole(last)));
}

} // namespace meetingssegment_tests
