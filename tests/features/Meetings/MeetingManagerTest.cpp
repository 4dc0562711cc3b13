/*
 * Checks the meeting manager from calendar answers and manual meetings through to the upcoming
 * list, the current meeting, its live notice, the saved file and the join action. The calendar
 * fake holds its answers, so a test decides when a refresh merges, and the scheduler moves time
 * and timers by hand. File writes run on the global thread pool, which is why the helpers wait for
 * it before they look at the disk. Most tests build the model, start it, answer the pending query
 * and then step time on.
 */
#include "MeetingManager.h"

#include "DS.h"
#include "FakeCalendarStore.h"
#include "FakeUrlOpener.h"
#include "JsonCoding.h"
#include "LiveActivityCoordinator.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {
class MeetingManagerTest : public testing::Test {
protected:
    // meetings.json is written on the pool: done before its folder goes.
    ~MeetingManagerTest() override { QThreadPool::globalInstance()->waitForDone(); }
    void SetUp() override
    {
        // Without this a test could not look at the state between a query and its answer, or
        // answer two queries one at a time.
        calendars.holdAnswers = true;
        time.setNow(at(9, 0));
    }

    QDateTime at(int hour, int minute, int days = 0) const
    {
        return QDateTime(QDate(2026, 3, 10).addDays(days), QTime(hour, minute), zone);
    }
    QString path() const { return dir.filePath(QStringLiteral("meetings.json")); }
    // meetings.json once the writes handed to the pool are done.
    QByteArray onDisk() const
    {
        QThreadPool::globalInstance()->waitForDone();
        return TestFiles::readAll(path());
    }
    // Relies on the read giving a null array for a missing file, which an empty file's contents
    // would have to differ from.
    bool written() const { return !onDisk().isNull(); }
    // Removes meetings.json once no write of it is under way.
    void removeFile() const
    {
        QThreadPool::globalInstance()->waitForDone();
        QFile::remove(path());
    }
    // Builds the manager without starting it, so a test can add manual meetings or prepare the
    // disk before the first refresh.
    MeetingManager &make()
    {
        model = std::make_unique<MeetingManager>(
            MeetingManager::Environment{calendars, opener, time, time, path(), zone}, &activities);
        return *model;
    }
    // Starts the model and lets its first refresh merge.
    MeetingManager &started()
    {
        make().start();
        calendars.answer();
        return *model;
    }
    // The 15 s timer's refresh, merged.
    void tick()
    {
        time.advance(MeetingManager::refreshInterval);
        calendars.answer();
    }
    // Returns the stored occurrence itself, so a caller can still change it. The link goes into
    // the location field, where the manager finds it.
    CalendarOccurrence &event(const QString &id, const QDateTime &start, int minutes, const QString &link = {})
    {
        CalendarOccurrence &o = calendars.add(id, id, start, start.addSecs(minutes * 60));
        if (!link.isEmpty())
            o.location = link;
        return o;
    }
    QStringList upcomingTitles() const
    {
        QStringList titles;
        for (const auto &row : model->upcomingEvents())
            titles.append(row.title);
        return titles;
    }
    // Finds the meeting's notice by its fixed id among the coordinator's activities and returns a
    // copy; an empty result means that none is posted.
    std::optional<LiveActivity> notice() const
    {
        for (const LiveActivity &a : activities.activities()) {
            if (a.id == QLatin1String("meeting"))
                return a;
        }
        return std::nullopt;
    }

    QTimeZone zone{"Europe/Berlin"};
    QTemporaryDir dir;
    ManualScheduler time;
    LiveActivityCoordinator activities{time};
    FakeCalendarStore calendars;
    FakeUrlOpener opener;
    // Declared last and so destroyed first, while the clock, the stores and the coordinator it
    // refers to still exist.
    std::unique_ptr<MeetingManager> model;
};
}

TEST_F(MeetingManagerTest, MergesTimedEventsAndManualMeetingsByStartAndChoosesTheFirstJoinableSoon)
{
    event("cal/a", at(9, 30), 30);
    // All-day entries do not belong in the upcoming list, even when they cover the present moment.
    calendars.add("cal/allday", "Holiday", at(0, 0), at(0, 0, 1), true);
    event("cal/ended", at(8, 0), 60); // ends exactly now
    event("cal/b", at(9, 15), 30, "https://zoom.us/j/1");
    // The third argument of at() is a day offset, so the extra second is added separately. A start
    // 901 s ahead is one past the limit for becoming current.
    event("cal/c", at(9, 15, 0).addSecs(1), 30, "https://zoom.us/j/2"); // 901 s ahead
    auto &m = make();
    // Added before start(), and its link has blanks and a line break around it that must be gone
    // when it is stored.
    m.addManualMeeting("Manual at 9:15", at(9, 15), 45, QStringLiteral("  https://meet.google.com/x \n"));
    m.start();
    calendars.answer();

    // Sorted by start: 9:15 twice, 9:15:01, then 9:30. The all-day entry is left out, and so is
    // the one ending at this very moment.
    EXPECT_EQ(upcomingTitles(), (QStringList{"cal/b", "Manual at 9:15", "cal/c", "cal/a"}));
    ASSERT_TRUE(m.current());
    EXPECT_EQ(m.current()->title, "cal/b"); // 900 s ahead: current; calendar before manual at the same start
    EXPECT_EQ(m.current()->joinURL, QUrl("https://zoom.us/j/1"));
    EXPECT_EQ(m.current()->color, DS::batteryGreen());
    const auto &manualRow = m.upcomingEvents()[1];
    EXPECT_TRUE(manualRow.isManual);
    EXPECT_EQ(manualRow.color, DS::warningOrange());
    EXPECT_EQ(manualRow.end, at(10, 0));
    EXPECT_EQ(manualRow.joinURL, QUrl("https://meet.google.com/x"));
    EXPECT_EQ(m.manualMeetings().value(0).link, "https://meet.google.com/x");
    // The row id joins the calendar id and the start, which keeps occurrences of one series apart.
    EXPECT_EQ(m.upcomingEvents()[0].id, "cal/b-" + QString::number(MeetingManager::referenceSeconds(at(9, 15))));
}

TEST_F(MeetingManagerTest, ADailyMeetingUnderWayAndTomorrowsOccurrenceAreTwoRows)
{
    // The occurrences share an id and differ in their start. Tomorrow's 8:30 is 23.5 hours away,
    // still inside the 24 hours that a refresh asks for.
    calendars.add("cal/daily", "Daily", at(8, 30), at(9, 30)).location = "https://zoom.us/j/3";
    calendars.add("cal/daily", "Daily", at(8, 30, 1), at(9, 30, 1)).location = "https://zoom.us/j/3";
    auto &m = started();
    ASSERT_EQ(m.upcomingEvents().size(), 2);
    EXPECT_NE(m.upcomingEvents()[0].id, m.upcomingEvents()[1].id);
    ASSERT_TRUE(m.current());
    EXPECT_EQ(m.current()->start, at(8, 30)); // under way: current and joinable
    // A joinable meeting's notice has priority 80; before the join window it is 50.
    EXPECT_EQ(notice()->priority, 80);
}

TEST_F(MeetingManagerTest, KeepsThirtyRowsButTheCurrentMeetingMayBeTheThirtyFirst)
{
    // Thirty meetings without a link fill the list, and the one that can be joined sorts behind
    // them. The current meeting therefore has to be chosen before the list is cut to thirty.
    for (int i = 0; i < 30; ++i)
        event(QStringLiteral("cal/e%1").arg(i), at(9, 1), 30);
    event("cal/late", at(9, 2), 30, "https://zoom.us/j/31");
    auto &m = started();
    EXPECT_EQ(m.upcomingEvents().size(), 30);
    // Equal starts keep the order in which they were given; sorting them by id as text would put
    // cal/e9 last.
    EXPECT_EQ(m.upcomingEvents().last().title, "cal/e29");
    ASSERT_TRUE(m.current());
    EXPECT_EQ(m.current()->title, "cal/late");
}

TEST_F(MeetingManagerTest, TheNoticeIsPostedOncePerKeyAndBecomesJoinable120SecondsAhead)
{
    const QDateTime start = at(9, 10);
    event("cal/m", start, 30, "https://zoom.us/j/9");
    // At 136 s ahead one 15 s tick leads to 121 s, just outside the join window, and one more
    // second to its opening.
    time.setNow(start.addSecs(-136));
    auto &m = started();
    // Attached after the first post, so it counts reposts alone.
    QSignalSpy posts(&activities, &LiveActivityCoordinator::activitiesChanged);
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->priority, 50);
    // Until the join window opens a tap has no action of its own.
    EXPECT_FALSE(notice()->onTap);
    EXPECT_EQ(notice()->wingWidth, 66);

    tick(); // 121 s ahead: the same key, no new post
    EXPECT_EQ(posts.count(), 0);
    EXPECT_EQ(notice()->priority, 50);

    time.advance(1); // 120 s ahead
    // A calendar change asks for a refresh at once; the next tick would be 14 s away and would
    // miss the exact boundary.
    calendars.announceChange();
    calendars.answer();
    EXPECT_EQ(posts.count(), 1);
    EXPECT_EQ(notice()->priority, 80);
    ASSERT_TRUE(notice()->onTap);
    int panelOpenings = 0;
    // The callback opens the panel and is kept for a link that could not be opened, so here it
    // must not run.
    notice()->onTap([&] { ++panelOpenings; });
    EXPECT_EQ(opener.web, QList<QUrl>{QUrl("https://zoom.us/j/9")});
    EXPECT_EQ(panelOpenings, 0) << "the link opened";
    tick();
    EXPECT_EQ(posts.count(), 1);

    // Ended: gone at the next refresh.
    time.advance(40 * 60);
    // The clock now stands at 9:48:15, and the meeting ended at 9:40.
    calendars.answer();
    EXPECT_FALSE(m.current());
    EXPECT_FALSE(notice());
}

TEST_F(MeetingManagerTest, WithoutCalendarsAManualMeetingStillBecomesCurrent)
{
    calendars.access = CalendarAccess::denied;
    event("cal/hidden", at(9, 5), 30, "https://zoom.us/j/1");
    auto &m = make();
    // Access is not known until the first answer arrives, whatever the store would say.
    EXPECT_EQ(m.calendarAccess(), CalendarAccess::unknown);
    m.addManualMeeting("Call", at(9, 10), 30, QStringLiteral("https://whereby.com/room"));
    m.start();
    calendars.answer();
    EXPECT_EQ(m.calendarAccess(), CalendarAccess::denied);
    EXPECT_EQ(upcomingTitles(), QStringList{"Call"});
    // The manual meeting is 600 s ahead, within the 900 s limit, and has a link, so it needs no
    // calendar to become current.
    ASSERT_TRUE(m.current());
    EXPECT_TRUE(notice());
}

TEST_F(MeetingManagerTest, ManualMeetingsOldOverAWeekAreTheOnlyRefreshTimeWrite)
{
    auto &m = make();
    m.addManualMeeting("Six days ago", at(9, 0, -6), 30, std::nullopt);
    m.addManualMeeting("Eight days ago", at(9, 0, -8), 30, std::nullopt);
    // Adding already saved the file. Removing it means that a file found later was written by the
    // refresh.
    removeFile();

    m.start();
    calendars.answer();
    ASSERT_EQ(m.manualMeetings().size(), 1);
    // The six-day-old meeting stays in the stored list although it ended long ago and is missing
    // from the upcoming rows.
    EXPECT_EQ(m.manualMeetings()[0].title, "Six days ago");
    EXPECT_TRUE(m.upcomingEvents().isEmpty());
    const auto saved = ManualMeetingsFile::decode(onDisk());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, m.manualMeetings());

    // Now nothing is older than a week, and another hour does not change that: six days and a
    // little over an hour is still under seven.
    removeFile();
    tick();
    time.advance(3600);
    calendars.answer();
    EXPECT_FALSE(written()) << "nothing old: a refresh writes nothing";
}

TEST_F(MeetingManagerTest, TheLaterMergeWinsAndAMergeAfterStopIsDropped)
{
    auto &m = make();
    m.start();
    event("cal/new", at(9, 30), 30);
    time.advance(MeetingManager::refreshInterval); // no timer before the first merge: nothing to tick yet
    // Adding a meeting asks for a refresh of its own, which makes a second query while the one
    // from start() is still open.
    m.addManualMeeting("Manual", at(9, 40), 30, std::nullopt);
    ASSERT_EQ(calendars.pendingCount(), 2);
    calendars.answerNext();
    // The first answer carries cal/new, the second none. Whatever the first one put into the list
    // must be gone after the second.
    calendars.occurrences.clear();
    calendars.answerNext();
    EXPECT_EQ(upcomingTitles(), QStringList{"Manual"});

    event("cal/soon", at(9, 5), 30, "https://zoom.us/j/1");
    tick();
    ASSERT_TRUE(m.current());
    // Sends a query that is still unanswered when stop() runs, so its answer arrives at a stopped
    // manager.
    time.advance(MeetingManager::refreshInterval);
    QSignalSpy merges(&m, &MeetingManager::upcomingEventsChanged);
    m.stop();
    EXPECT_FALSE(m.current());
    EXPECT_FALSE(notice());
    calendars.answer();
    // The spy was attached before stop(), so neither stopping nor the late answer may announce a
    // new list.
    EXPECT_EQ(merges.count(), 0);
    EXPECT_FALSE(notice());
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST_F(MeetingManagerTest, RefreshesEvery15SecondsOnlyWithSomethingToShowAndNotAsleep)
{
    calendars.access = CalendarAccess::denied;
    auto &m = started();
    m.start();
    EXPECT_EQ(time.pendingCount(), 0) << "no calendar, no manual meeting: nothing ticks";

    // Access alone is reason enough for the timer: the calendar holds no events here, but some
    // could appear.
    calendars.access = CalendarAccess::granted;
    calendars.announceChange();
    calendars.answer();
    EXPECT_EQ(time.pendingCount(), 1);
    m.start(); // a second start adds nothing
    EXPECT_EQ(calendars.pendingCount(), 0);
    tick();
    // The three queries come from the first start, the calendar change and the tick; the repeated
    // starts added none.
    EXPECT_EQ(calendars.queries.size(), 3);
    // A refresh covers one hour back and 24 hours ahead of the current time.
    EXPECT_EQ(calendars.queries.last().from, time.now().addSecs(-3600));
    EXPECT_EQ(calendars.queries.last().to, time.now().addSecs(86400));

    m.sleep();
    EXPECT_EQ(time.pendingCount(), 0);
    // Waking asks for a refresh at once, without waiting out an interval, and the timer is running
    // again after the merge.
    m.wake();
    EXPECT_EQ(calendars.pendingCount(), 1);
    calendars.answer();
    EXPECT_EQ(time.pendingCount(), 1);
}

TEST_F(MeetingManagerTest, EditsNormaliseLinksSaveAndRefreshAndIgnoreUnknownIds)
{
    auto &m = make();
    // A link made of blanks counts as no link. The refresh asked for here stays unanswered, so the
    // pending count below grows with each effective edit.
    const QUuid id = m.addManualMeeting("A", at(10, 0), 30, QStringLiteral(" \n "));
    EXPECT_FALSE(m.manualMeetings()[0].link);
    EXPECT_EQ(calendars.pendingCount(), 1);

    // Neither call may do anything: one has a UUID that no meeting has, the other a calendar row's
    // id, which is no UUID.
    m.updateManualMeeting(QUuid::createUuid(), "B", at(11, 0), 30, std::nullopt);
    m.deleteManualMeeting(QStringLiteral("cal/a-1234"));
    EXPECT_EQ(calendars.pendingCount(), 1) << "unknown ids: no save, no refresh";

    // Text that is not an address is no error: the edit goes through, and the row made from the
    // meeting has no join address.
    m.updateManualMeeting(id, "B", at(11, 0), 60, QStringLiteral("not a link"));
    EXPECT_EQ(m.manualMeetings()[0].title, "B");
    EXPECT_EQ(m.manualMeetings()[0].id, id);
    EXPECT_FALSE(MeetingManager::eventInfo(m.manualMeetings()[0]).joinURL);
    EXPECT_EQ(ManualMeetingsFile::decode(onDisk()), m.manualMeetings());

    removeFile();
    m.deleteManualMeeting(JsonCoding::uuidString(QUuid::createUuid()));
    EXPECT_TRUE(written()) << "an unknown UUID still saves";
    // The id is compared as a UUID, so its lower-case form deletes the meeting too.
    m.deleteManualMeeting(JsonCoding::uuidString(id).toLower());
    EXPECT_TRUE(m.manualMeetings().isEmpty());
    // One refresh each for the add, the update, the delete of an unknown UUID and the real delete.
    EXPECT_EQ(calendars.pendingCount(), 4);
}

TEST_F(MeetingManagerTest, AnUndecodableFileIsSetAsideUnchangedBeforeTheFirstSave)
{
    // The record has no durationMinutes, so the reader refuses the whole file.
    const QByteArray old = R"([{"id":"6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A","title":"A","start":0}])";
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();

    auto &m = started();
    EXPECT_TRUE(m.manualMeetings().isEmpty());
    EXPECT_EQ(onDisk(), old) << "nothing written at start";
    m.addManualMeeting("New", at(10, 0), 30, std::nullopt);
    // Moving the old file aside and writing the new one may still be under way on the pool, so the
    // folder is listed after the wait.
    QThreadPool::globalInstance()->waitForDone();
    const QStringList aside = QDir(dir.path()).entryList({"meetings.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestFiles::readAll(dir.filePath(aside[0])), old);
    // The new file holds the added meeting alone; nothing from the refused file is mixed in.
    EXPECT_EQ(ManualMeetingsFile::decode(onDisk())->size(), 1);
}

TEST_F(MeetingManagerTest, AFailedSaveIsLoggedAndRetriedAtTheNextChangeAndAtQuit)
{
    auto &m = make();
    m.addManualMeeting("A", at(10, 0), 30, std::nullopt);
    const QByteArray saved = onDisk();
    QStringList logged;
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    {
        // Limits file size while in scope, so that a longer write fails with "File too large". The
        // list of meetings is longer than that.
        TestFiles::FileSizeLimit full(16);
        m.addManualMeeting("B", at(11, 0), 30, std::nullopt);
        // The wait has to stay inside the block: the write runs on the pool and could otherwise
        // start after the limit is lifted.
        QThreadPool::globalInstance()->waitForDone(); // written while the disk is full
    }
    EXPECT_EQ(onDisk(), saved) << "the old file stays whole";
    EXPECT_TRUE(m.hasUnsavedManualMeetings());
    // Writes out what the failed save left behind, so A and B are both on disk afterwards.
    m.flush();
    EXPECT_EQ(ManualMeetingsFile::decode(onDisk())->size(), 2);
    EXPECT_FALSE(m.hasUnsavedManualMeetings());

    {
        TestFiles::FileSizeLimit full(16);
        m.addManualMeeting("C", at(12, 0), 30, std::nullopt);
        QThreadPool::globalInstance()->waitForDone();
    }
    // Saving D writes the complete list, which brings C to disk as well: A, B, C and D make four.
    m.addManualMeeting("D", at(13, 0), 30, std::nullopt);
    // The sink refers to a local list, so it is removed before that list goes out of scope.
    Log::setSinkForTesting({});
    EXPECT_EQ(ManualMeetingsFile::decode(onDisk())->size(), 4);
    // One line for the failed save of B and one for C; the saves that worked log nothing.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0], "Halyn: saving " + path() + " failed: File too large");
}

// A Join that did not open says why, naming the link, until the next Join or another meeting;
// the notice's tap then opens the panel, where that is shown.
TEST_F(MeetingManagerTest, AJoinThatDidNotOpenSaysWhyAndTheTapOpensThePanel)
{
    const QString link = QStringLiteral("https://zoom.us/j/9");
    event("cal/m", at(9, 1), 30, link);
    event("cal/next", at(9, 40), 30, "https://zoom.us/j/10");
    auto &m = started();
    // The meeting is 60 s ahead and so joinable, which gives the notice its tap action.
    ASSERT_TRUE(notice() && notice()->onTap);
    QSignalSpy said(&m, &MeetingManager::joinProblemChanged);

    opener.outcome = OpenOutcome::noApplication;
    int panelOpenings = 0;
    notice()->onTap([&] { ++panelOpenings; });
    // Nothing could open the link, so the tap falls back to the panel.
    EXPECT_EQ(panelOpenings, 1);
    EXPECT_EQ(m.joinProblem(), UrlOpener::failureText(OpenOutcome::noApplication, OpenTarget::link, link));
    EXPECT_EQ(said.count(), 1);

    std::optional<OpenOutcome> told;
    opener.outcome = OpenOutcome::opened;
    m.join([&](OpenOutcome outcome) { told = outcome; });
    EXPECT_EQ(told, OpenOutcome::opened);
    // A join that opens clears the message left by the one before it.
    EXPECT_TRUE(m.joinProblem().isEmpty());

    opener.outcome = OpenOutcome::notStarted;
    m.join();
    EXPECT_FALSE(m.joinProblem().isEmpty());
    // The meeting is over and the next one is current: nothing failed for it yet.
    time.setNow(at(9, 32));
    // At 9:32 cal/m has been over for a minute and cal/next is 480 s ahead, within the 900 s
    // limit, so this refresh changes the current meeting.
    calendars.announceChange();
    calendars.answer();
    ASSERT_EQ(m.current()->title, "cal/next");
    EXPECT_TRUE(m.joinProblem().isEmpty());
}

TEST_F(MeetingManagerTest, JoinAndTheFolderGoThroughTheOpener)
{
    auto &m = make();
    std::optional<OpenOutcome> told;
    m.join([&](OpenOutcome outcome) { told = outcome; });
    EXPECT_TRUE(opener.web.isEmpty());
    // The callback is answered even when there is nothing to join, so a caller is not left
    // waiting.
    EXPECT_EQ(told, OpenOutcome::refused) << "no meeting, nothing opened";
    m.openCalendarFolder();
    EXPECT_EQ(opener.folders, QStringList{calendars.folder()});
}

TEST_F(MeetingManagerTest, MonthDotsMarkEveryCoveredDayOfThatMonthOnly)
{
    // The end is exclusive: the trip covers January 28 to 31 and February 1 and 2, but not the
    // 3rd. The evening event ending at midnight likewise marks the 10th alone, while an event of
    // no length still marks its day.
    calendars.add("cal/trip", "Trip", QDateTime(QDate(2026, 1, 28), QTime(0, 0), zone),
                  QDateTime(QDate(2026, 2, 3), QTime(0, 0), zone), true);
    calendars.add("cal/evening", "Evening", QDateTime(QDate(2026, 2, 10), QTime(22, 0), zone),
                  QDateTime(QDate(2026, 2, 11), QTime(0, 0), zone));
    calendars.add("cal/zero", "Reminder", QDateTime(QDate(2026, 2, 14), QTime(0, 0), zone),
                  QDateTime(QDate(2026, 2, 14), QTime(0, 0), zone));
    auto &m = make();
    // Manual meetings get no dot: the 20th is missing from the expected days.
    m.addManualMeeting("Manual", QDateTime(QDate(2026, 2, 20), QTime(10, 0), zone), 30, std::nullopt);
    // Answers the refresh that adding the meeting asked for, before the month queries are made.
    calendars.answer();

    QList<QSet<int>> answers;
    // The date may be any moment of the month; it selects the month, not a day.
    m.eventDays(QDateTime(QDate(2026, 1, 15), QTime(12, 0), zone), [&](QSet<int> d) { answers.append(d); });
    m.eventDays(QDateTime(QDate(2026, 2, 28), QTime(23, 30), zone), [&](QSet<int> d) { answers.append(d); });
    EXPECT_TRUE(answers.isEmpty()) << "answers come later";
    calendars.answer();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0], (QSet<int>{28, 29, 30, 31}));
    EXPECT_EQ(answers[1], (QSet<int>{1, 2, 10, 14}));

    calendars.access = CalendarAccess::denied;
    m.eventDays(QDateTime(QDate(2026, 2, 1), QTime(12, 0), zone), [&](QSet<int> d) { answers.append(d); });
    calendars.answer();
    // Without access the callback still comes, with an empty set.
    EXPECT_EQ(answers.size(), 3);
    EXPECT_TRUE(answers[2].isEmpty());
}

TEST_F(MeetingManagerTest, ADayListsAllDayRowsFirstThenByStartWithManualMeetingsAfterEqualCalendarRows)
{
    calendars.add("cal/series", "Series", at(8, 0), at(8, 30));
    calendars.add("cal/series", "Series", at(17, 0), at(17, 30));
    calendars.add("cal/allday", "", at(0, 0), at(0, 0, 1), true);
    calendars.add("cal/same", "Same", at(12, 0), at(12, 30));
    auto &m = make();
    m.addManualMeeting("Manual at noon", at(12, 0), 30, std::nullopt);
    m.addManualMeeting("Ended an hour ago", at(7, 0), 60, std::nullopt);
    m.addManualMeeting("Tomorrow", at(7, 0, 1), 60, std::nullopt);
    calendars.answer();

    QList<QList<MeetingManager::EventInfo>> answers;
    // The time of day does not matter: 23:50 asks for the whole of March 10, from midnight to
    // midnight.
    m.events(at(23, 50), [&](auto rows) { answers.append(rows); });
    calendars.answer();
    ASSERT_EQ(answers.size(), 1);
    QStringList titles;
    for (const auto &row : answers[0])
        titles.append(row.title);
    // An empty title is shown as "Event". A day's list keeps meetings that are over, unlike the
    // upcoming list, and leaves out tomorrow's.
    EXPECT_EQ(titles, (QStringList{"Event", "Ended an hour ago", "Series", "Same", "Manual at noon", "Series"}));
    EXPECT_TRUE(answers[0][0].isAllDay);
    EXPECT_NE(answers[0][2].id, answers[0][5].id);
    EXPECT_EQ(calendars.queries.last().from, at(0, 0));
    EXPECT_EQ(calendars.queries.last().to, at(0, 0, 1));

    calendars.access = CalendarAccess::denied;
    m.events(at(9, 0), [&](auto rows) { answers.append(rows); });
    calendars.answer();
    ASSERT_EQ(answers.size(), 2);
    // Without calendar access the day's two manual meetings remain.
    EXPECT_EQ(answers[1].size(), 2);
    EXPECT_TRUE(answers[1][0].isManual && answers[1][1].isManual);
}

TEST_F(MeetingManagerTest, TheUpcomingListChangesInPlaceAndRepeatingOccurrencesAreTwoRows)
{
    calendars.add("cal/daily", "Daily", at(8, 30), at(9, 30));
    calendars.add("cal/daily", "Daily", at(8, 30, 1), at(9, 30, 1));
    auto &m = started();
    EventListModel *list = m.upcomingList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->events(), m.upcomingEvents());

    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(list, &QAbstractItemModel::dataChanged);
    tick(); // the same list again
    EXPECT_EQ(resets.count() + inserts.count() + changes.count(), 0);

    // Starts between today's 8:30 and tomorrow's occurrence, so it has to arrive as one inserted
    // row in the middle and not as a reset.
    m.addManualMeeting("Standup", at(9, 5), 15, std::nullopt);
    calendars.answer();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(MeetingManagerTest, CalendarChangesAreRelayedAndQmlQueriesAnswerByTicket)
{
    calendars.add("cal/a", "A", at(10, 0), at(10, 30)).location = "https://zoom.us/j/1";
    auto &m = started();
    QSignalSpy changed(&m, &MeetingManager::calendarChanged);
    calendars.announceChange();
    // The relay is immediate: the signal comes before any calendar query is answered.
    EXPECT_EQ(changed.count(), 1);

    QSignalSpy days(&m, &MeetingManager::eventDaysAnswered);
    QSignalSpy rows(&m, &MeetingManager::eventsAnswered);
    // QML gets a number at once and the result later in a signal whose first argument is that
    // number, which matches answers to requests.
    const int first = m.requestEventDays(at(12, 0));
    const int second = m.requestEvents(at(12, 0));
    EXPECT_NE(first, second);
    // Answers three queries: the refresh caused by the calendar change and the two requests.
    calendars.answer();
    ASSERT_EQ(days.count(), 1);
    EXPECT_EQ(days[0][0].toInt(), first);
    EXPECT_EQ(days[0][1].toList(), QVariantList{10});
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows[0][0].toInt(), second);
    // A row reaches QML as a plain map, with the address as text under joinUrl.
    const QVariantMap row = rows[0][1].toList().value(0).toMap();
    EXPECT_EQ(row.value("title").toString(), "A");
    EXPECT_EQ(row.value("joinUrl").toString(), "https://zoom.us/j/1");
}

TEST_F(MeetingManagerTest, ARowsLinkOpensOnlyWhenItIsHttpOrHttps)
{
    auto &m = make();
    struct Case {
        const char *link;
        bool opens;
    };
    // The scheme is compared without regard to case. Unlike a web address, file, webcal,
    // javascript and zoommtg links must not reach the opener, and neither must an empty one.
    const Case cases[] = {
        {"https://zoom.us/j/1", true},
        {"HTTPS://meet.google.com/abc", true},
        {"Http://example.com/x", true},
        {"file:///etc/passwd", false},
        {"webcal://calendar.example.com/feed.ics", false},
        {"javascript:alert(1)", false},
        {"zoommtg://zoom.us/join?confno=1", false},
        {"", false},
    };
    for (const Case &c : cases) {
        // Cleared for each case so that the size below counts this link alone; the return value
        // and the opener have to agree.
        opener.web.clear();
        EXPECT_EQ(m.openLink(c.link), c.opens) << c.link;
        EXPECT_EQ(opener.web.size(), c.opens ? 1 : 0) << c.link;
    }
}
