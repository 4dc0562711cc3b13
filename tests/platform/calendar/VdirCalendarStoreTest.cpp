/*
 * Checks VdirCalendarStore on real folders of .ics files: which calendars it grants access to, how
 * it names occurrences, what it reads again and how it ends while a read hangs. A query goes to
 * events(), the files are read on a thread pool, and the answer comes back through a callback once
 * the event loop runs, so the tests wait with qWaitFor. The fixture asks on demand and never
 * starts the store. The two tests after it bring in inotify and a blocked read.
 */
#include "BackgroundRunner.h"
#include "FakeFolderWatcher.h"
#include "InotifyFolderWatcher.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "OutsideFile.h"
#include "VdirCalendarStore.h"
#include "VdirWatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// A complete calendar file with one 30-minute event. The start goes in as written, so it must be a
// valid DTSTART value; the tests use times on 24 March 2026, the day that gets queried.
QByteArray event(const QByteArray &uid, const QByteArray &start, const QByteArray &summary = "Meeting")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:"
           + summary + "\r\nDTSTART:" + start + "\r\nDURATION:PT30M\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Holds a store over a temporary folder, with fake watching and virtual time, and collects the log
// lines written during the test.
class VdirCalendarStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        Log::setSinkForTesting([this](const QString &line) { logged.append(line); });
    }
    // The sink points into this fixture, so it must be cleared before the fixture is destroyed.
    void TearDown() override { Log::setSinkForTesting({}); }

    // The folder does not exist until a test makes it. Its last part also serves as the name of
    // the calendar formed by files lying directly in it.
    QString root() const { return dir.filePath("Calendars"); }
    void put(const QString &name, const QByteArray &bytes)
    {
        // The name may include a calendar folder, as in work/a.ics, so the parent is made first.
        QDir().mkpath(QFileInfo(root() + "/" + name).path());
        QFile file(root() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    CalendarAnswer ask()
    {
        // The callback fills this while qWaitFor runs the event loop. If nothing comes within 5 s
        // the test is marked failed and a default answer lets it go on.
        std::optional<CalendarAnswer> result;
        store.events(QDateTime(QDate(2026, 3, 24), QTime(0, 0), Qt::UTC),
                     QDateTime(QDate(2026, 3, 25), QTime(0, 0), Qt::UTC), QTimeZone::utc(),
                     [&result](CalendarAnswer a) { result = std::move(a); });
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
        return result.value_or(CalendarAnswer{});
    }
    // Gives "calendar/uid title colour" in the store's order. Without a colour the string ends in
    // a space, which the expected values have to keep.
    QStringList summary(const CalendarAnswer &a) const
    {
        QStringList out;
        for (const auto &o : a.occurrences)
            out.append(o.identifier + " " + o.title + " " + o.color);
        return out;
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    FakeFolderWatcher folders;
    QStringList logged;
    // Last, because it is built from root() and the members above, and must be destroyed before
    // the watcher and scheduler it refers to.
    VdirCalendarStore store{root(), folders, scheduler, std::make_shared<ThreadPoolRunner>()};
};
}

TEST_F(VdirCalendarStoreTest, AccessNeedsAReadableCalendar)
{
    EXPECT_EQ(ask().access, CalendarAccess::denied) << "no folder";
    QDir().mkpath(root());
    EXPECT_EQ(ask().access, CalendarAccess::denied) << "no calendar";
    QDir().mkpath(root() + "/work");
    EXPECT_EQ(ask().access, CalendarAccess::granted) << "an empty calendar";
    // Root reads a folder whatever its permission bits say, so this part would fail when run as
    // root.
    if (::geteuid() != 0) {
        QFile::setPermissions(root() + "/work", QFileDevice::Permissions());
        EXPECT_EQ(ask().access, CalendarAccess::denied) << "only an unreadable one";
        // A second query over the same unreadable folder: the log must still hold one line, not
        // one per query.
        ask();
        EXPECT_EQ(logged, QStringList{"Halyn: calendar folder work cannot be read, passed over"});
        // Access is restored so that the temporary directory can list and remove the folder at the
        // end.
        QFile::setPermissions(root() + "/work",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// A calendar exported straight into the folder is read too, as one calendar named after the
// folder; alone it is enough to show meetings.
TEST_F(VdirCalendarStoreTest, FilesPutStraightIntoTheFolderAreOneCalendarNamedAfterIt)
{
    put("exported.ics", event("review@example.org", "20260324T140000Z", "Review"));
    CalendarAnswer answer = ask();
    EXPECT_EQ(answer.access, CalendarAccess::granted);
    EXPECT_EQ(summary(answer), QStringList{"Calendars/review@example.org Review "});

    put("work/a.ics", event("standup@example.org", "20260324T090000Z", "Stand-up"));
    answer = ask();
    QStringList both = summary(answer);
    // Sorted so that the check does not depend on the order of the answer. Upper-case C sorts
    // before w, hence Calendars first.
    both.sort();
    EXPECT_EQ(both, (QStringList{"Calendars/review@example.org Review ", "work/standup@example.org Stand-up "}));
}

TEST_F(VdirCalendarStoreTest, NamesOccurrencesByFolderAndUidWithTheCalendarsColourAndFollowsLinks)
{
    // The same UID appears again in the linked calendar below. The folder name in front keeps the
    // two occurrences apart.
    put("work/a.ics", event("standup@example.org", "20260324T090000Z", "Stand-up"));
    // The line break after the colour must not end up in the occurrence.
    put("work/color", "#1E90FF\n");
    // A file without a usable event costs one log line, and the good file beside it is still
    // shown.
    put("work/broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:garbage\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    QTemporaryDir elsewhere;
    QFile file(elsewhere.filePath("b.ics"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(event("standup@example.org", "20260324T090000Z", "Stand-up"));
    file.close();
    QDir().mkpath(root());
    // The calendar takes the link's name, shared, and not the name of the folder it points to.
    ASSERT_TRUE(QFile::link(elsewhere.path(), root() + "/shared"));

    const CalendarAnswer answer = ask();
    EXPECT_EQ(answer.access, CalendarAccess::granted);
    EXPECT_EQ(summary(answer),
              (QStringList{"shared/standup@example.org Stand-up ", "work/standup@example.org Stand-up #1E90FF"}));
    // Asked twice, the broken file is still reported once.
    ask();
    EXPECT_EQ(logged, QStringList{"Halyn: calendar file work/broken.ics holds no readable event"});
}

TEST_F(VdirCalendarStoreTest, ReadsOnlyTheFilesThatChanged)
{
    put("work/a.ics", event("a", "20260324T090000Z", "A"));
    put("work/b.ics", event("b", "20260324T100000Z", "B"));
    ask();
    // The count runs on over the store's life: 2 after the first query, still 2 after an unchanged
    // one, 3 once b.ics is rewritten, and 3 after a.ics is deleted, since dropping a file needs no
    // parse.
    EXPECT_EQ(store.parseCount(), 2);
    ask();
    EXPECT_EQ(store.parseCount(), 2);

    put("work/b.ics", event("b", "20260324T110000Z", "B moved"));
    const CalendarAnswer answer = ask();
    EXPECT_EQ(store.parseCount(), 3);
    EXPECT_EQ(summary(answer), (QStringList{"work/a A ", "work/b B moved "}));

    QFile::remove(root() + "/work/a.ics");
    EXPECT_EQ(summary(ask()), QStringList{"work/b B moved "});
    EXPECT_EQ(store.parseCount(), 3);
}

// Through the kernel: a calendar linked in from a sync tool's storage while the store watches.
// An event written into it afterwards (as khal does: a temporary file renamed into place) shows
// within the watcher's 0.5 s, without a restart.
TEST(VdirCalendarStoreOnDisk, ACalendarLinkedInWhileWatchingShowsItsNewEvents)
{
    QTemporaryDir dir;
    QTemporaryDir storage;
    const QString root = dir.filePath("Calendars");
    // Change notices come from the kernel in real time, but the delay that gathers them runs on
    // this clock and passes only when the test advances it.
    ManualScheduler watcherTime;
    InotifyFolderWatcher folders;
    VdirCalendarStore store{root, folders, watcherTime, std::make_shared<ThreadPoolRunner>()};
    // The temporary file lies outside work, so a watch on that folder sees the finished file
    // appear in one step. QFile::rename does not replace an existing file, so each name can be
    // written only once.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(storage.filePath(".tmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(QFile::rename(storage.filePath(".tmp"), storage.filePath(name)));
    };
    // The events the store answers with, moving the watcher's 0.5 s on whenever a change is due.
    const auto shows = [&](const QString &title) {
        // Every poll first lets a due change through and then sends a new query, because an
        // earlier answer may predate the new file.
        return QTest::qWaitFor(
            [&] {
                if (watcherTime.pendingCount() > 0)
                    watcherTime.advance(VdirWatcher::coalesceDelay);
                std::optional<CalendarAnswer> answer;
                store.events(QDateTime(QDate(2026, 3, 24), QTime(0, 0), Qt::UTC),
                             QDateTime(QDate(2026, 3, 25), QTime(0, 0), Qt::UTC), QTimeZone::utc(),
                             [&answer](CalendarAnswer a) { answer = std::move(a); });
                if (!QTest::qWaitFor([&] { return answer.has_value(); }, 5000))
                    return false;
                return std::any_of(answer->occurrences.begin(), answer->occurrences.end(),
                                   [&](const CalendarOccurrence &o) { return o.title == title; });
            },
            10000);
    };
    ASSERT_TRUE(QDir(storage.path()).mkdir("work"));
    write("work/standup.ics", event("standup", "20260324T090000Z", "Stand-up"));
    // The test never creates the root folder itself. Linking into it below can only succeed if
    // start() has left it in place.
    store.start();
    // Attached after start(), so it counts only what is announced from here on.
    QSignalSpy told(&store, &CalendarStore::changed);
    ASSERT_TRUE(QFile::link(storage.filePath("work"), root + "/work"));
    // The link's own change is told and read: only the new file can bring the next one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (watcherTime.pendingCount() > 0)
                watcherTime.advance(VdirWatcher::coalesceDelay);
            // With nothing pending, no leftover of the link's change can later be taken for the
            // new file's.
            return told.count() > 0 && watcherTime.pendingCount() == 0;
        },
        10000));
    ASSERT_TRUE(shows("Stand-up"));

    write("work/review.ics", event("review", "20260324T140000Z", "Review"));
    EXPECT_TRUE(shows("Review"));
}

// A calendar file whose read does not come back (a network disk that stopped answering): the
// store's end does not wait for it and its answer never comes; the quit's bounded wait sees the
// query, which ends with the cache it kept once the read returns.
TEST(VdirCalendarStoreOnDisk, AReadThatHangsHoldsNeitherTheEndNorTheQuit)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Calendars");
    ASSERT_TRUE(QDir().mkpath(root + "/work"));
    QFile file(root + "/work/stuck.ics");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(event("stuck", "20260324T090000Z"));
    file.close();

    // One mutex and one condition variable guard all the flags shared by the test, the reading
    // pool thread and the watchdog. Each waiter checks its own flag, so a wake-up meant for
    // another does no harm.
    std::mutex lock;
    std::condition_variable changed;
    bool reading = false;
    bool released = false;
    bool releasedByWatchdog = false;
    bool endReturned = false;
    // Runs for each outside file about to be read. It returns 0 for every path, so no read is made
    // to fail; the one for stuck.ics is only held until released is set.
    OutsideFile::setFailureForTesting([&](const QString &path) {
        if (!path.endsWith("stuck.ics"))
            return 0;
        std::unique_lock locked(lock);
        reading = true;
        changed.notify_all();
        changed.wait(locked, [&] { return released; });
        return 0;
    });
    // Should the end wait after all, the read is let go past this deadline, so the test ends.
    std::thread watchdog([&] {
        std::unique_lock locked(lock);
        // False means that 10 s went by, counted from the thread's start, without the store's end
        // having returned.
        if (!changed.wait_for(locked, std::chrono::seconds(10), [&] { return endReturned; })) {
            releasedByWatchdog = released = true;
            changed.notify_all();
        }
    });

    ManualScheduler scheduler;
    FakeFolderWatcher folders;
    bool answered = false;
    auto store = std::make_unique<VdirCalendarStore>(root, folders, scheduler, std::make_shared<ThreadPoolRunner>());
    store->events(QDateTime(QDate(2026, 3, 24), QTime(0, 0), Qt::UTC),
                  QDateTime(QDate(2026, 3, 25), QTime(0, 0), Qt::UTC), QTimeZone::utc(),
                  [&answered](CalendarAnswer) { answered = true; });
    {
        std::unique_lock locked(lock);
        // The store must not be destroyed before the read is truly stuck, or the test would prove
        // nothing. EXPECT is used because leaving the function here would destroy a thread not yet
        // joined, which ends the program.
        EXPECT_TRUE(changed.wait_for(locked, std::chrono::seconds(10), [&] { return reading; }));
    }
    // Has to return while the pool thread is still held inside the read.
    store.reset();
    {
        std::lock_guard locked(lock);
        endReturned = true;
        EXPECT_FALSE(releasedByWatchdog) << "the store's end waited for the stuck read";
    }
    // Wakes the watchdog, which sees endReturned and finishes. The reader may wake too, finds
    // released still false and goes on waiting.
    changed.notify_all();
    watchdog.join();
    // The read is still held, so even a short wait must run out and report work outstanding.
    EXPECT_FALSE(ThreadPoolRunner::waitForAll(std::chrono::milliseconds(50))) << "the quit's wait sees the read";

    {
        std::lock_guard locked(lock);
        released = true;
    }
    changed.notify_all();
    EXPECT_TRUE(ThreadPoolRunner::waitForAll(std::chrono::seconds(10)));
    // Delivers anything the finished query may have posted, so that a late answer would show in
    // the check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered) << "an answer after the store's end";
    // The hook refers to locals of this test and must be gone before they are.
    OutsideFile::setFailureForTesting({});
}
