/*
 * Runs the manager on real calendar files in a temporary folder, through the real vdir store,
 * inotify watcher and thread pool; the clocks and the URL opener are the replaced parts. The
 * fixture writes the files first, then a test starts the manager and waits in sees(), which runs
 * the event loop until the answers arrive. Results are compared as short texts in Berlin time, so
 * the expected lists show zone conversion, recurrence and day boundaries directly.
 */
#include "BackgroundRunner.h"
#include "FakeUrlOpener.h"
#include "InotifyFolderWatcher.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "VdirCalendarStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Wraps event text in a calendar envelope, with the zone block ahead of it on request. The body
// must end with its own line break, since END:VCALENDAR is appended straight after it.
QByteArray calendar(const QByteArray &body, bool berlinZone = false)
{
    // A function-local static is built on the first call, so it is ready even though files[] below
    // calls this during static initialisation. Its rules switch to +0200 on the last Sunday of
    // March and back to +0100 on the last Sunday of October.
    static const QByteArray berlin =
        "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
        "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
        "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
        "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sync Tool//EN\r\n" + (berlinZone ? berlin : QByteArray()) + body
           + "END:VCALENDAR\r\n";
}

// Hand-written as the usual servers send them: an Outlook zone by its Windows name, an
// all-day holiday, a weekly series across the change to summer time (29 March 2026) with one
// date taken out and one moved, an event across midnight, one in UTC and one floating.
const struct {
    const char *name;
    QByteArray bytes;
} files[] = {
    {"planning.ics", calendar("BEGIN:VEVENT\r\nUID:planning@example.org\r\nSUMMARY:Planning\r\n"
                              "DTSTART;TZID=W. Europe Standard Time:20260327T100000\r\n"
                              "DTEND;TZID=W. Europe Standard Time:20260327T103000\r\n"
                              "DESCRIPTION:Join Zoom Meeting\\nhttps://us02web.zoom.us/j/812345?pwd=abc.1\\n\r\n"
                              "END:VEVENT\r\n",
                              true)},
    {"holiday.ics", calendar("BEGIN:VEVENT\r\nUID:holiday\r\nSUMMARY:Holiday\r\nDTSTART;VALUE=DATE:20260327\r\n"
                             "DTEND;VALUE=DATE:20260328\r\nEND:VEVENT\r\n")},
    {"weekly.ics",
     calendar("BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Weekly\r\nDTSTART;TZID=W. Europe Standard Time:20260313T090000\r\n"
              "DTEND;TZID=W. Europe Standard Time:20260313T093000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"
              "EXDATE:20260320T080000Z\r\nLOCATION:<https://teams.microsoft.com/l/meetup-join/"
              "19%3ameeting_N2Q%40thread.v2/0>\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Weekly (moved)\r\n"
              "RECURRENCE-ID;TZID=W. Europe Standard Time:20260403T090000\r\n"
              "DTSTART;TZID=W. Europe Standard Time:20260403T110000\r\n"
              "DTEND;TZID=W. Europe Standard Time:20260403T113000\r\nEND:VEVENT\r\n",
              true)},
    {"late.ics", calendar("BEGIN:VEVENT\r\nUID:late\r\nSUMMARY:Late call\r\nDTSTART:20260327T223000Z\r\n"
                          "DTEND:20260327T233000Z\r\nEND:VEVENT\r\n")},
    {"talk.ics", calendar("BEGIN:VEVENT\r\nUID:talk\r\nSUMMARY:Lunch talk\r\nDTSTART:20260327T120000Z\r\n"
                          "DURATION:PT45M\r\nURL:https://meet.google.com/abc-defg-hij\r\nEND:VEVENT\r\n")},
    {"focus.ics", calendar("BEGIN:VEVENT\r\nUID:focus\r\nSUMMARY:Focus\r\nDTSTART:20260327T150000\r\n"
                           "DTEND:20260327T160000\r\nEND:VEVENT\r\n")},
};

class MeetingsVdirIntegration : public testing::Test {
protected:
    // The files are on disk before a test calls start(). At 08:50 on 27 March the day's first
    // meeting, at 09:00, is still ahead.
    void SetUp() override
    {
        for (const auto &f : files)
            put(QStringLiteral("work/") + f.name, f.bytes);
        put("work/color", "#5EA0FF\n");
        time.setNow(QDateTime(QDate(2026, 3, 27), QTime(8, 50), berlin));
    }
    QString root() const { return dir.filePath("Calendars"); }
    // Creates the parent folders as needed, so the first call also creates the calendar root. The
    // data is flushed and the file closed when the QFile goes out of scope. A failed ASSERT leaves
    // just this function, not the calling test.
    void put(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(root() + "/" + name).path());
        QFile file(root() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Waits for the watcher's events and the store's answers (only the watcher's 0.5 s is
    // moved on, never the model's clock or its 15 s timer).
    bool sees(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(
            [&] {
                // Moving the time on at each poll also covers a delay that is scheduled only after
                // a file event has come in.
                if (watcherTime.pendingCount() > 0)
                    watcherTime.advance(0.5);
                return condition();
            },
            10000);
    }
    QStringList upcoming() const
    {
        QStringList out;
        for (const auto &row : meetings.upcomingEvents())
            out.append(row.start.toTimeZone(berlin).toString("HH:mm ") + row.title);
        return out;
    }
    QStringList day(const QDate &date)
    {
        // The optional tells "not answered yet" from "answered with no rows", which is the right
        // result for 20 March. EXPECT is used for the wait because ASSERT cannot be used in a
        // function that returns a value.
        std::optional<QList<MeetingManager::EventInfo>> rows;
        meetings.events(QDateTime(date, QTime(12, 0), berlin), [&](auto r) { rows = r; });
        EXPECT_TRUE(sees([&] { return rows.has_value(); }));
        QStringList out;
        for (const auto &row : rows.value_or(QList<MeetingManager::EventInfo>{}))
            out.append((row.isAllDay ? QString("all day ") : row.start.toTimeZone(berlin).toString("HH:mm "))
                       + row.title);
        return out;
    }
    // Day numbers of the 2026 month that have events; like day(), it waits for the callback and
    // gives an empty set after a time-out.
    QSet<int> dots(int month)
    {
        std::optional<QSet<int>> days;
        meetings.eventDays(QDateTime(QDate(2026, month, 1), QTime(12, 0), berlin), [&](QSet<int> d) { days = d; });
        EXPECT_TRUE(sees([&] { return days.has_value(); }));
        return days.value_or(QSet<int>{});
    }

    QTimeZone berlin{"Europe/Berlin"};
    QTemporaryDir dir;
    ManualScheduler time;
    // Kept apart from the model's clock, so that letting the watcher's delay run out cannot also
    // set off the periodic refresh.
    ManualScheduler watcherTime;
    InotifyFolderWatcher folders;
    // root() reads dir during construction, so dir must stay declared above. The folder itself
    // does not exist yet at this point; SetUp creates it.
    VdirCalendarStore store{root(), folders, watcherTime, std::make_shared<ThreadPoolRunner>()};
    LiveActivityCoordinator activities{time};
    FakeUrlOpener opener;
    MeetingManager meetings{{store, opener, time, time, dir.filePath("meetings.json"), berlin}, &activities};
};
}

TEST_F(MeetingsVdirIntegration, RealFilesGiveTheUpcomingListDotsAndDays)
{
    meetings.start();
    // The rows are read below without another wait, so they have to be there as soon as access
    // turns granted.
    ASSERT_TRUE(sees([&] { return meetings.calendarAccess() == CalendarAccess::granted; }));
    // The floating one is read in the model's zone.
    EXPECT_EQ(upcoming(),
              (QStringList{"09:00 Weekly", "10:00 Planning", "13:00 Lunch talk", "15:00 Focus", "23:30 Late call"}));
    // Weekly is already current ten minutes before it starts. Its link comes out of the angle
    // brackets in LOCATION, and its colour from the folder's color file.
    ASSERT_TRUE(meetings.current());
    EXPECT_EQ(meetings.current()->title, "Weekly");
    EXPECT_EQ(meetings.current()->joinURL.host(), "teams.microsoft.com");
    EXPECT_EQ(meetings.current()->color, QColor("#5EA0FF"));
    // Taken from the description, where the address ends at the escaped line break and keeps its
    // query.
    EXPECT_EQ(meetings.upcomingEvents()[1].joinURL, QUrl("https://us02web.zoom.us/j/812345?pwd=abc.1"));
    EXPECT_EQ(meetings.upcomingEvents()[2].joinURL, QUrl("https://meet.google.com/abc-defg-hij"));

    // The weekly series gives 13 and 27 March; the 20th is missing because EXDATE 08:00 UTC is
    // 09:00 in Berlin, the start of that occurrence. The 28th comes from Late call, which runs
    // from 23:30 to 00:30.
    EXPECT_EQ(dots(3), (QSet<int>{13, 27, 28}));
    // COUNT=6 includes the date taken out: 13, 20 and 27 March, then 3, 10 and 17 April. The
    // series therefore ends on the 17th, not the 24th.
    EXPECT_EQ(dots(4), (QSet<int>{3, 10, 17}));
    EXPECT_EQ(day(QDate(2026, 3, 27)), (QStringList{"all day Holiday", "09:00 Weekly", "10:00 Planning",
                                                    "13:00 Lunch talk", "15:00 Focus", "23:30 Late call"}));
    // Holiday is absent because an all-day DTEND is exclusive: an end of 28 March covers the 27th
    // alone.
    EXPECT_EQ(day(QDate(2026, 3, 28)), QStringList{"23:30 Late call"});
    EXPECT_EQ(day(QDate(2026, 3, 20)), QStringList{});
    EXPECT_EQ(day(QDate(2026, 4, 3)), QStringList{"11:00 Weekly (moved)"});
    EXPECT_EQ(day(QDate(2026, 4, 10)), QStringList{"09:00 Weekly"}) << "summer time: still 09:00";
}

TEST_F(MeetingsVdirIntegration, AFileWrittenAsSyncToolsDoShowsWithoutTheTimer)
{
    meetings.start();
    // Six files but five rows, as the all-day holiday is not in the upcoming list. Waiting here
    // makes sure the first reading is over before the new file appears.
    ASSERT_TRUE(sees([&] { return meetings.upcomingEvents().size() == 5; }));
    put("work/.new.ics.tmp", calendar("BEGIN:VEVENT\r\nUID:new\r\nSUMMARY:Added\r\nDTSTART:20260327T083000Z\r\n"
                                      "DURATION:PT15M\r\nEND:VEVENT\r\n"));
    // A rename within one folder puts the finished file in place in one step, so a reader of
    // new.ics cannot find it half written.
    ASSERT_TRUE(QFile::rename(root() + "/work/.new.ics.tmp", root() + "/work/new.ics"));
    // 08:30 UTC is 09:30 in Berlin before the change to summer time.
    ASSERT_TRUE(sees([&] { return upcoming().contains("09:30 Added"); }));
    EXPECT_EQ(meetings.upcomingEvents().size(), 6);
    // Six files at the start plus new.ics make seven; parsing the temporary name or reading the
    // folder afresh would give more.
    EXPECT_EQ(store.parseCount(), 7) << "only the new file was read again";
}
