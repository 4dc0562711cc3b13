#include "AtomicFile.h"
#include "BackgroundRunner.h"
#include "FakeFolderWatcher.h"
#include "ICalTime.h"
#include "HeldRunner.h"
#include "InotifyFolderWatcher.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "PoolHold.h"
#include "VTodoMapping.h"
#include "VdirReminderSource.h"
#include "VdirWatcher.h"

#include "OutsideFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <future>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {
QByteArray todo(const QByteArray &body, const QByteArray &calendarExtra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + calendarExtra
           + "BEGIN:VTODO\r\nUID:x\r\nDTSTAMP:20260101T000000Z\r\n" + body + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

const QByteArray berlin = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                          "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
                          "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
                          "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
                          "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
                          "END:VTIMEZONE\r\n";

class VdirReminderSourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC));
        Log::setSinkForTesting([this](const QString &line) { logged.append(line); });
    }
    void TearDown() override { Log::setSinkForTesting({}); }

    QString root() const { return dir.filePath("Reminders"); }
    void put(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(root() + "/" + name).path());
        QFile file(root() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // What was written off the main thread is on disk, and its outcome told.
    static void landed()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    QByteArray bytesOf(const QString &name) const
    {
        QFile file(root() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    ReminderSnapshot fetch()
    {
        std::optional<ReminderSnapshot> result;
        source.fetch([&result](ReminderSnapshot s) { result = std::move(s); });
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
        return result.value_or(ReminderSnapshot{});
    }
    std::optional<ReminderItem> item(const QString &id)
    {
        for (const auto &i : fetch().items) {
            if (i.id == id)
                return i;
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    FakeFolderWatcher folders;
    VdirReminderSource source{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
    QStringList logged;
    static constexpr qint64 limit = VdirReminderSource::fileLimit;

    // Removing and restoring answer once the pool has read the file.
    std::optional<KeptReminder> kept(const QString &id, qint64 keepLimit)
    {
        std::optional<std::optional<KeptReminder>> answer;
        source.remove(id, keepLimit, [&answer](std::optional<KeptReminder> kept, bool) { answer = std::move(kept); });
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000)) << "no answer";
        return answer.value_or(std::nullopt);
    }
    // Kept, then let go at once (as the trash does once its record is on disk).
    std::optional<KeptReminder> removed(const QString &id, qint64 keepLimit)
    {
        auto answer = kept(id, keepLimit);
        if (answer && !answer->content.isEmpty())
            source.discard(*answer, [](ReminderSource::Discarded) {});
        return answer;
    }
    ReminderSource::Discarded discarded(const KeptReminder &kept)
    {
        std::optional<ReminderSource::Discarded> answer;
        source.discard(kept, [&answer](ReminderSource::Discarded verdict) { answer = verdict; });
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000)) << "no answer";
        return answer.value_or(ReminderSource::Discarded::unknown);
    }
    ReminderSource::Restored restoring(const KeptReminder &kept, const QString &listId)
    {
        std::optional<ReminderSource::Restored> answer;
        source.restore(kept, listId, [&answer](ReminderSource::Restored back) { answer = back; });
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000)) << "no answer";
        return answer.value_or(ReminderSource::Restored::failed);
    }
    bool restored(const KeptReminder &kept, const QString &listId)
    {
        return restoring(kept, listId) == ReminderSource::Restored::back;
    }
};
}

TEST_F(VdirReminderSourceTest, ReadsEveryFormOfDue)
{
    struct Case {
        QByteArray due;
        QByteArray extra;
        QDateTime expected;
    };
    const QDate day(2026, 7, 1);
    const Case cases[] = {
        {"DUE;VALUE=DATE:20260701", {}, QDateTime(day, QTime(0, 0), Qt::LocalTime)},
        {"DUE:20260701T093000", {}, QDateTime(day, QTime(9, 30), Qt::LocalTime)},
        {"DUE:20260701T093000Z", {}, QDateTime(day, QTime(9, 30), Qt::UTC)},
        // The same wall time on both sides of the change to summer time.
        {"DUE;TZID=Europe/Berlin:20260701T120000", berlin, QDateTime(day, QTime(10, 0), Qt::UTC)},
        {"DUE;TZID=Europe/Berlin:20260115T120000", berlin, QDateTime(QDate(2026, 1, 15), QTime(11, 0), Qt::UTC)},
        // No VTIMEZONE: the system's zone of that name.
        {"DUE;TZID=America/New_York:20260115T120000", {}, QDateTime(QDate(2026, 1, 15), QTime(17, 0), Qt::UTC)},
        {"DUE;TZID=Nowhere/Invented:20260701T093000", {}, QDateTime(day, QTime(9, 30), Qt::LocalTime)},
    };
    int n = 0;
    for (const auto &c : cases)
        put(QString("l/%1.ics").arg(n++), todo("SUMMARY:t\r\n" + c.due + "\r\n", c.extra));
    put("l/none.ics", todo("SUMMARY:t\r\n"));
    n = 0;
    for (const auto &c : cases) {
        const auto found = item(QString("l/%1.ics").arg(n++));
        ASSERT_TRUE(found && found->due) << c.due.constData();
        EXPECT_EQ(found->due->toUTC(), c.expected.toUTC()) << c.due.constData();
    }
    EXPECT_EQ(item("l/none.ics")->due, std::nullopt);
}

TEST_F(VdirReminderSourceTest, CompletionAndItsTime)
{
    put("l/done.ics", todo("STATUS:COMPLETED\r\nCOMPLETED:20261210T080000Z\r\nLAST-MODIFIED:20261211T080000Z\r\n"));
    put("l/cancelled.ics", todo("STATUS:CANCELLED\r\nLAST-MODIFIED:20261211T080000Z\r\n"));
    put("l/bare.ics", todo("STATUS:COMPLETED\r\n"));
    put("l/open.ics", todo("STATUS:NEEDS-ACTION\r\nCOMPLETED:20261210T080000Z\r\n"));
    put("l/nostatus.ics", todo("SUMMARY:x\r\n"));
    const QDateTime mtime = QFileInfo(root() + "/l/bare.ics").lastModified().toUTC();

    const auto snapshot = fetch();
    QHash<QString, ReminderItem> byId;
    for (const auto &i : snapshot.items)
        byId.insert(i.id, i);
    EXPECT_EQ(byId["l/done.ics"].completedAt, QDateTime(QDate(2026, 12, 10), QTime(8, 0), Qt::UTC));
    EXPECT_TRUE(byId["l/cancelled.ics"].completed);
    EXPECT_EQ(byId["l/cancelled.ics"].completedAt, QDateTime(QDate(2026, 12, 11), QTime(8, 0), Qt::UTC));
    ASSERT_TRUE(byId["l/bare.ics"].completedAt);
    EXPECT_LE(qAbs(byId["l/bare.ics"].completedAt->msecsTo(mtime)), 1000);
    EXPECT_FALSE(byId["l/open.ics"].completed);
    EXPECT_FALSE(byId["l/nostatus.ics"].completed);
    EXPECT_EQ(byId["l/nostatus.ics"].title, "x");
}

TEST_F(VdirReminderSourceTest, ListsSortByTitleThenFolder)
{
    put("b/displayname", "work\n");
    put("a/displayname", "Work\n");
    put("c/displayname", "Home\n");
    put("c/color", "#00FF00\n");
    const auto lists = fetch().lists;
    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists[0], (ReminderList{"c", "Home", "#00FF00", true}));
    EXPECT_EQ(lists[1].id, "a");
    EXPECT_EQ(lists[2].id, "b");
}

// File names are random, so they say nothing of order: reminders come in the order they were
// made (CREATED, else DTSTAMP, else the file's time), across lists, and what is added comes last,
// in the order added.
TEST_F(VdirReminderSourceTest, RemindersComeInTheOrderTheyWereMade)
{
    put("l/0A.ics", todo("SUMMARY:March\r\nCREATED:20260301T000000Z\r\n"));
    put("m/1B.ics", todo("SUMMARY:January\r\nCREATED:20250101T000000Z\r\n"));
    put("l/2C.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VTODO\r\nUID:c\r\n"
                    "DTSTAMP:20260201T000000Z\r\nSUMMARY:February\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    put("l/3D.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VTODO\r\nUID:d\r\n"
                    "SUMMARY:Unstamped\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    // Later than the unstamped file's time, a second apart.
    scheduler.setNow(QDateTime::currentDateTimeUtc().addDays(1));
    for (const char *title : {"Added 1", "Added 2", "Added 3", "Added 4"}) {
        ASSERT_TRUE(source.add("l", title, std::nullopt));
        scheduler.advance(1);
    }
    landed();
    QStringList titles;
    for (const ReminderItem &item : fetch().items)
        titles << item.title;
    EXPECT_EQ(titles,
              (QStringList{"January", "February", "March", "Unstamped", "Added 1", "Added 2", "Added 3", "Added 4"}));
}

TEST_F(VdirReminderSourceTest, TickAndUntickKeepEverythingElse)
{
    const QByteArray original =
        todo("SUMMARY:Grüße an Zoë\r\nDUE;TZID=Europe/Berlin:20261215T090000\r\n"
             "RRULE:FREQ=WEEKLY\r\nCATEGORIES:home\r\nX-CUSTOM;X-PARAM=1:kept value\r\n"
             "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:ring\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n",
             berlin);
    put("l/t.ics", original);
    QFile::setPermissions(root() + "/l/t.ics", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const auto before = item("l/t.ics");

    EXPECT_EQ(source.toggle("l/t.ics"), true);
    landed();
    const QByteArray ticked = bytesOf("l/t.ics");
    for (const char *kept : {"RRULE:FREQ=WEEKLY", "CATEGORIES:home", "X-CUSTOM;X-PARAM=1:kept value", "BEGIN:VALARM",
                             "TRIGGER:-PT15M", "BEGIN:VTIMEZONE", "UID:x", "DUE;TZID=Europe/Berlin:20261215T090000"})
        EXPECT_TRUE(ticked.contains(kept)) << kept;
    EXPECT_TRUE(ticked.contains("STATUS:COMPLETED"));
    EXPECT_TRUE(ticked.contains("PERCENT-COMPLETE:100"));
    EXPECT_TRUE(ticked.contains("COMPLETED:20261214T120000Z"));
    EXPECT_TRUE(ticked.contains("LAST-MODIFIED:20261214T120000Z"));
    EXPECT_TRUE(ticked.contains("DTSTAMP:20261214T120000Z"));
    EXPECT_EQ(QFileInfo(root() + "/l/t.ics").permissions() & QFile::ReadGroup, QFile::ReadGroup);

    EXPECT_EQ(source.toggle("l/t.ics"), false);
    landed();
    const QByteArray unticked = bytesOf("l/t.ics");
    EXPECT_TRUE(unticked.contains("STATUS:NEEDS-ACTION"));
    EXPECT_FALSE(unticked.contains("PERCENT-COMPLETE"));
    EXPECT_FALSE(unticked.contains("\r\nCOMPLETED:"));
    EXPECT_TRUE(unticked.contains("X-CUSTOM;X-PARAM=1:kept value"));
    const auto after = item("l/t.ics");
    EXPECT_EQ(after->title, before->title);
    EXPECT_EQ(after->title, QString::fromUtf8("Grüße an Zoë"));
    EXPECT_EQ(after->due, before->due);
}

// Unticking gives back what this program's tick replaced (kept in the file, so a restart loses
// nothing); a task completed elsewhere, or completed again there since, opens as NEEDS-ACTION.
TEST_F(VdirReminderSourceTest, UntickGivesBackWhatTheTickReplaced)
{
    struct Case {
        const char *name;
        QByteArray before;
        QByteArrayList after; // the file's completion lines after the untick, sorted
    };
    const Case cases[] = {
        {"in process", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:50\r\n", {"PERCENT-COMPLETE:50", "STATUS:IN-PROCESS"}},
        {"needs action", "STATUS:NEEDS-ACTION\r\n", {"STATUS:NEEDS-ACTION"}},
        {"none done", "STATUS:NEEDS-ACTION\r\nPERCENT-COMPLETE:0\r\n", {"PERCENT-COMPLETE:0", "STATUS:NEEDS-ACTION"}},
        {"no status", "PERCENT-COMPLETE:20\r\n", {"PERCENT-COMPLETE:20", "STATUS:NEEDS-ACTION"}},
        {"an old completion time",
         "STATUS:NEEDS-ACTION\r\nCOMPLETED:20261210T080000Z\r\n",
         {"COMPLETED:20261210T080000Z", "STATUS:NEEDS-ACTION"}},
        {"completed elsewhere",
         "STATUS:COMPLETED\r\nPERCENT-COMPLETE:100\r\nCOMPLETED:20261210T080000Z\r\n",
         {"STATUS:NEEDS-ACTION"}},
        {"completed again elsewhere",
         "STATUS:COMPLETED\r\nPERCENT-COMPLETE:100\r\nCOMPLETED:20261210T080000Z\r\n"
         "X-HALYN-BEFORE-TICK;X-STATUS=IN-PROCESS;X-PERCENT-COMPLETE=50:20261201T080000Z\r\n",
         {"STATUS:NEEDS-ACTION"}},
    };
    const auto completionLines = [](const QByteArray &file) {
        QByteArrayList lines;
        for (const QByteArray &line : file.split('\n')) {
            if (line.startsWith("STATUS") || line.startsWith("PERCENT-COMPLETE") || line.startsWith("COMPLETED")
                || line.startsWith("X-HALYN"))
                lines.append(line.trimmed());
        }
        std::sort(lines.begin(), lines.end());
        return lines.join(", ").toStdString();
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString("l/%1.ics").arg(n++);
        put(id, todo("SUMMARY:Report\r\nDESCRIPTION:draft\\, then send\r\n" + c.before));
        if (!item(id)->completed) {
            ASSERT_EQ(source.toggle(id), true);
            landed();
        }
        // Unticked by the program started again.
        VdirReminderSource again{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
        std::optional<ReminderSnapshot> read;
        again.fetch([&read](ReminderSnapshot s) { read = std::move(s); });
        ASSERT_TRUE(QTest::qWaitFor([&read] { return read.has_value(); }, 5000));
        ASSERT_EQ(again.toggle(id), false);
        landed();
        const QByteArray unticked = bytesOf(id);
        EXPECT_EQ(completionLines(unticked), c.after.join(", ").toStdString()) << unticked.toStdString();
        EXPECT_TRUE(unticked.contains("DESCRIPTION:draft\\, then send")) << unticked.toStdString();
    }
}

// A calendar parse on a worker may hold libical for long; ticking on the main thread gives up
// after a short wait instead of freezing the panel, and leaves the file as it was.
TEST_F(VdirReminderSourceTest, TickingNeverWaitsLongForABusyLibrary)
{
    put("l/t.ics", todo("SUMMARY:Busy\r\n"));
    fetch();
    std::promise<void> held;
    std::promise<void> release;
    std::thread worker([&] {
        const auto lock = ICalTime::lockLibrary();
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(source.toggle("l/t.ics"), std::nullopt);
    EXPECT_FALSE(source.add("l", "New", std::nullopt));
    EXPECT_LT(timer.elapsed(), 10 * ICalTime::mainThreadWait.count());
    release.set_value();
    worker.join();
    EXPECT_EQ(bytesOf("l/t.ics"), todo("SUMMARY:Busy\r\n"));
    EXPECT_EQ(QDir(root() + "/l").entryList(QDir::Files).size(), 1);
    EXPECT_EQ(source.toggle("l/t.ics"), true);
}

TEST_F(VdirReminderSourceTest, BadFilesAreLoggedOnceAndNeverRewritten)
{
    const QByteArray garbage = "this is not a calendar";
    const QByteArray noTodo =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:e\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QByteArray broken = todo("SUMMARY:broken\r\nDUE:notadate\r\n");
    put("l/garbage.ics", garbage);
    put("l/event.ics", noTodo);
    put("l/broken.ics", broken);
    put("l/good.ics", todo("SUMMARY:fine\r\n"));
    auto snapshot = fetch();
    fetch();
    EXPECT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
    QStringList ids;
    for (const auto &i : snapshot.items)
        ids.append(i.id);
    EXPECT_EQ(ids, QStringList({"l/broken.ics", "l/good.ics"})); // readable, with libical's complaints

    for (const QString &id : {"l/garbage.ics", "l/event.ics", "l/broken.ics"})
        EXPECT_EQ(source.toggle(id), std::nullopt) << id.toStdString();
    EXPECT_EQ(bytesOf("l/garbage.ics"), garbage);
    EXPECT_EQ(bytesOf("l/event.ics"), noTodo);
    EXPECT_EQ(bytesOf("l/broken.ics"), broken);
}

// Found by the VTODO fuzz target: a carriage return inside a value would go back out raw and
// end its line, so ticking would change the title and could add a property.
TEST_F(VdirReminderSourceTest, AFileWithABareCarriageReturnIsListedButNeverRewritten)
{
    const QByteArray bare = todo("SUMMARY:milk\r\x02DUE:20260101\r\n");
    put("l/bare.ics", bare);
    const auto snapshot = fetch();
    ASSERT_EQ(snapshot.items.size(), 1);
    EXPECT_EQ(source.toggle("l/bare.ics"), std::nullopt);
    EXPECT_EQ(bytesOf("l/bare.ics"), bare);
}

TEST_F(VdirReminderSourceTest, HostileIdsAreRefused)
{
    put("l/t.ics", todo("SUMMARY:t\r\n"));
    const QString outside = dir.filePath("outside.ics");
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(todo("SUMMARY:outside\r\n"));
    file.close();
    for (const QString &id : {QString("../outside.ics"), QString("l/../../outside.ics"), outside, QString("/l/t.ics"),
                              QString("l/sub/t.ics"), QString("l"), QString(".."), QString("l/t.txt")}) {
        EXPECT_EQ(source.toggle(id), std::nullopt) << id.toStdString();
        EXPECT_EQ(removed(id, limit), std::nullopt) << id.toStdString();
    }
    const QByteArray kept = todo("SUMMARY:kept\r\n").replace("UID:x", "UID:kept"); // another task than t.ics
    EXPECT_FALSE(restored({"l", "t.ics", kept}, ".."));
    EXPECT_FALSE(restored({"l", "t.ics", kept}, "../l"));
    // A name that is no entry of the list: the item goes back under a new one, inside the list.
    EXPECT_TRUE(restored({"l", "../../outside.ics", kept}, "l"));
    landed();
    EXPECT_EQ(QDir(root() + "/l").entryList({"*.ics"}).size(), 2);
    EXPECT_FALSE(source.deleteList(".."));
    EXPECT_FALSE(source.deleteList("../.."));
    EXPECT_FALSE(source.add("..", "t", std::nullopt));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(root() + "/l/t.ics"));
}

TEST_F(VdirReminderSourceTest, OnlyChangedFilesAreParsedAgain)
{
    for (int i = 0; i < 5; ++i)
        put(QString("l/%1.ics").arg(i), todo("SUMMARY:t\r\n"));
    fetch();
    EXPECT_EQ(source.parseCount(), 5);
    fetch();
    EXPECT_EQ(source.parseCount(), 5);
    put("l/3.ics", todo("SUMMARY:changed, longer\r\n"));
    EXPECT_EQ(item("l/3.ics")->title, "changed, longer");
    EXPECT_EQ(source.parseCount(), 6);
}

// A read that fails (a network disk's EIO) is no verdict on the file: nothing is cached, the next
// fetch reads it again, and a task read before stays as it was read meanwhile. Said once.
TEST_F(VdirReminderSourceTest, AFailedReadIsNoVerdictAndTheNextFetchReadsAgain)
{
    for (const bool readBefore : {false, true}) {
        SCOPED_TRACE(readBefore ? "changed since it was read" : "never read");
        QDir(root()).removeRecursively();
        logged.clear();
        put("l/t.ics", todo("SUMMARY:Before\r\n"));
        if (readBefore) {
            ASSERT_TRUE(item("l/t.ics"));
        }
        put("l/t.ics", todo("SUMMARY:After the sync\r\n"));
        OutsideFile::setFailureForTesting([](const QString &path) { return path.endsWith("/l/t.ics") ? EIO : 0; });
        const auto during = item("l/t.ics");
        fetch();
        OutsideFile::setFailureForTesting({});
        EXPECT_EQ(during ? during->title : QString("not shown"), readBefore ? "Before" : "not shown");
        const auto after = item("l/t.ics");
        EXPECT_EQ(after ? after->title : QString("not shown"), "After the sync");
        EXPECT_EQ(
            logged.filter("could not be read").join('\n').toStdString(),
            "Halyn: reminder file l/t.ics could not be read (Input/output error); read again at the next refresh");
    }
}

TEST_F(VdirReminderSourceTest, AStaleAnswerIsDropped)
{
    put("l/a.ics", todo("SUMMARY:a\r\n"));
    int first = 0;
    source.fetch([&first](ReminderSnapshot) { ++first; });
    const auto latest = fetch();
    EXPECT_EQ(latest.items.size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 0);
}

// Changes of one task while the first write still waits for the pool: nothing is written on
// the main thread, each step reads what the one before asked for, the file ends as the last
// step left it (a removal after a tick leaves no file), a fetch asked meanwhile answers with
// what was asked, and the quit writes what still waits.
TEST_F(VdirReminderSourceTest, ChangesOfOneTaskLandInOrderOffTheMainThread)
{
    const QByteArray original = todo("SUMMARY:t\r\n");
    put("l/t.ics", original);
    fetch(); // ticking starts from what was read
    QSignalSpy changed(&source, &ReminderSource::changed);
    {
        PoolHold hold;
        EXPECT_EQ(source.toggle("l/t.ics"), true);
        EXPECT_EQ(source.toggle("l/t.ics"), false) << "reads its own write on its way";
        EXPECT_EQ(source.toggle("l/t.ics"), true);
        EXPECT_EQ(bytesOf("l/t.ics"), original) << "nothing written on the main thread";
        const auto kept = removed("l/t.ics", limit);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->content.contains("STATUS:COMPLETED")) << "keeps the tick on its way";
        EXPECT_EQ(source.toggle("l/t.ics"), std::nullopt) << "removed, though still on disk";
        EXPECT_TRUE(QFileInfo::exists(root() + "/l/t.ics"));
    }
    landed();
    EXPECT_FALSE(QFileInfo::exists(root() + "/l/t.ics"));
    EXPECT_GE(changed.count(), 1) << "a settled write has the store read the folder again";

    std::optional<ReminderSnapshot> answer;
    {
        PoolHold hold;
        ASSERT_TRUE(source.add("l", "new", std::nullopt));
        source.fetch([&answer](ReminderSnapshot s) { answer = std::move(s); });
    }
    ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000));
    ASSERT_EQ(answer->items.size(), 1);
    EXPECT_EQ(answer->items.first().title, "new");

    const QString added = answer->items.first().id;
    {
        PoolHold hold;
        EXPECT_EQ(source.toggle(added), true);
        EXPECT_TRUE(source.flush());
        EXPECT_TRUE(bytesOf(added).contains("STATUS:COMPLETED")) << "written by the quit";
    }
    landed();
    EXPECT_TRUE(bytesOf(added).contains("STATUS:COMPLETED"));
}

TEST_F(VdirReminderSourceTest, AddsCreatesAndDeletes)
{
    ASSERT_TRUE(source.checkAccess());
    const auto list = source.createList("Groceries");
    ASSERT_TRUE(list);
    ASSERT_TRUE(source.add(*list, "Milk", QDateTime(QDate(2026, 12, 15), QTime(14, 37, 45), Qt::LocalTime)));
    const auto snapshot = fetch();
    ASSERT_EQ(snapshot.items.size(), 1);
    const auto &added = snapshot.items.first();
    EXPECT_EQ(added.title, "Milk");
    EXPECT_EQ(added.due, QDateTime(QDate(2026, 12, 15), QTime(14, 37), Qt::LocalTime));
    EXPECT_FALSE(added.completed);
    const QString file = added.id.section('/', 1);
    EXPECT_TRUE(bytesOf(added.id).contains(QByteArray(QByteArray("UID:") + file.chopped(4).toUtf8()))); // <UID>.ics
    EXPECT_TRUE(bytesOf(added.id).contains("DUE:20261215T143700\r\n")); // floating

    EXPECT_TRUE(removed(added.id, limit));
    QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")); // where the desktop trash lives
    EXPECT_TRUE(source.deleteList(*list));
    EXPECT_TRUE(fetch().lists.isEmpty());
}

// A new task is told once it is on disk. One that could not be written is told so and given up,
// not written later behind the user's back: told, the user adds it again, and a late write
// would make it twice. The log names it by its title, on one line and cut short.
TEST_F(VdirReminderSourceTest, AnAddIsToldWhetherItLandedAndAFailedOneIsGivenUp)
{
    std::optional<QString> list;
    std::optional<bool> milk;
    std::optional<bool> eggs;
    const QString longTitle = "Eggs\nfrom the farm " + QString(80, u'x');
    {
        PoolHold hold;
        list = source.createList("New");
        ASSERT_TRUE(list);
        ASSERT_TRUE(source.add(*list, "Milk", std::nullopt, [&milk](bool landed) { milk = landed; }));
        ASSERT_TRUE(source.add(*list, longTitle, std::nullopt, [&eggs](bool landed) { eggs = landed; }));
        put(*list, "a file where the list's folder goes"); // neither the name nor the task can land
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return milk.has_value() && eggs.has_value(); }, 5000)) << "never told";
    EXPECT_FALSE(*milk);
    EXPECT_FALSE(*eggs);
    EXPECT_TRUE(logged.filter("not tried again").size() == 2) << logged.join('\n').toStdString();
    EXPECT_EQ(logged.filter(QString::fromUtf8("saving the new task \u201CMilk\u201D (")).size(), 1)
        << logged.join('\n').toStdString();
    const QStringList cut = logged.filter(QString::fromUtf8("saving the new task \u201CEggs from the farm ")
                                          + QString(40, u'x') + QChar(0x2026) + "\u201D (");
    EXPECT_EQ(cut.size(), 1) << logged.join('\n').toStdString();
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();

    ASSERT_TRUE(QFile::remove(root() + "/" + *list));
    scheduler.advance(FileWrites::defaultRetryDelay); // the list's name is tried again, the task not
    landed();
    EXPECT_TRUE(source.flush());
    ASSERT_TRUE(QFileInfo(root() + "/" + *list).isDir());
    EXPECT_TRUE(QDir(root() + "/" + *list).entryList({"*.ics"}).isEmpty()) << "the given-up task was written";

    std::optional<bool> bread;
    ASSERT_TRUE(source.add(*list, "Bread", std::nullopt, [&bread](bool landed) { bread = landed; }));
    ASSERT_TRUE(QTest::qWaitFor([&bread] { return bread.has_value(); }, 5000)) << "never told";
    EXPECT_TRUE(*bread);
    ASSERT_EQ(fetch().items.size(), 1);
    EXPECT_EQ(fetch().items[0].title, "Bread");
}

// Found by the VTODO fuzz target: an empty SUMMARY made the program's own file read-only, a
// carriage return in a title went out raw, ending the line (the rest could read as a property),
// and other control characters did not come back; blanks at either end (which libical drops
// when it reads) came back without them.
TEST_F(VdirReminderSourceTest, AnyTitleMakesAFileThatReadsBackAndTicks)
{
    const auto list = source.createList("Chores");
    ASSERT_TRUE(list);
    for (const QString &title : {QString(), QString("a\rSTATUS:COMPLETED\r\nb\x08"), QString(60, QChar(0xE9)),
                                 QString(" \tpadded \t"), QString("x//y//EN\r\n ")}) {
        ASSERT_TRUE(source.add(*list, title, std::nullopt));
    }
    const auto snapshot = fetch();
    ASSERT_EQ(snapshot.items.size(), 5);
    QStringList titles;
    for (const auto &item : snapshot.items) {
        titles.append(item.title);
        EXPECT_FALSE(item.completed);
        EXPECT_EQ(source.toggle(item.id), std::optional(true));
    }
    titles.sort();
    EXPECT_EQ(titles, QStringList({"", "a\nSTATUS:COMPLETED\nb", "padded", "x//y//EN\n", QString(60, QChar(0xE9))}));
}

// Found by the VTODO fuzz target: the title a new file was said to keep is the title it reads
// back with, blanks at either end included (libical drops them as it reads).
TEST(VTodoMappingTitles, ANewFileReadsBackWithTheTitleItKeeps)
{
    const QDateTime now(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC);
    const struct {
        QString typed, kept;
    } cases[] = {
        {" \tpadded \t", "padded"},
        {"x//y//EN\r\n ", "x//y//EN\n"},
        {"\n inner  blanks \n", "\n inner  blanks \n"},
        {"   ", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VTodoMapping::storableTitle(c.typed), c.kept) << c.typed.toStdString();
        const auto reading = VTodoMapping::read(VTodoMapping::newTodo("U", c.typed, std::nullopt, now), now);
        EXPECT_EQ(reading.verdict, VTodoMapping::Verdict::Usable);
        EXPECT_EQ(reading.item.title, c.kept) << c.typed.toStdString();
    }
}

// Found by the VTODO fuzz target: libical folded some long lines inside their own CRLF, so the
// program's new file (and a ticked file of another client) held a carriage return ending no
// line and could no longer be rewritten; it also cut lines inside UTF-8 sequences.
TEST(VTodoMappingTitles, LongTitlesFoldBetweenCharactersAndReadBack)
{
    const QDateTime now(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC);
    for (const QChar c : {QChar(u'x'), QChar(0xE9), QChar(0xFFFD)}) {
        for (int n = 1; n <= 160; ++n) {
            const QString title = QString(n, c) + u'\n';
            const QByteArray made = VTodoMapping::newTodo("U", title, std::nullopt, now);
            const auto reading = VTodoMapping::read(made, now);
            ASSERT_EQ(reading.verdict, VTodoMapping::Verdict::Usable) << n << " " << made.toStdString();
            ASSERT_EQ(reading.item.title, title) << n;
            for (const QByteArray &line : made.split('\n')) {
                ASSERT_LE(line.size(), 76) << n; // 75 octets and the line's CR
                ASSERT_EQ(QString::fromUtf8(line).toUtf8(), line) << "a character cut in two: " << n;
            }
            const auto ticked = VTodoMapping::withCompletion(made, true, now);
            ASSERT_TRUE(ticked);
            EXPECT_EQ(VTodoMapping::read(*ticked, now).verdict, VTodoMapping::Verdict::Usable) << n;
        }
    }
}

// A tick or untick drops every line it writes anew, also when another client repeated one:
// records of earlier ticks, the completion's lines, the stamps. libical removes a property by a
// walk along the whole list, and they went one by one: a 0.8 MB task with 30,000 such lines
// took 13-16 s a click, on the main thread. They go in one pass now. Each kind is repeated 2,000
// times; the record of earlier ticks, the case that froze the panel, 300,000 times: the walk took
// over three minutes a file on the machine this was written on (its time grows with the square
// of the count), past this test's time limit for the tick and untick; one pass takes about half
// a second. The sanitizers slow libical's parse of such a file past the limit by itself, so
// there the large case is the 30,000 lines that froze the panel, and the plain run is the one
// that tells one pass from a walk per line.
TEST(VTodoMappingLargeFiles, TickAndUntickDropRepeatedLinesInOnePass)
{
#ifdef __SANITIZE_ADDRESS__
    constexpr int large = 30000;
#else
    constexpr int large = 300000;
#endif
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    const struct {
        QByteArray line;
        QByteArray kind;
        int afterTick, afterUntick; // lines of that kind
        int repeats = 2000;
    } cases[] = {
        {"X-HALYN-BEFORE-TICK;X-STATUS=IN-PROCESS:20261201T080000Z", "X-HALYN-BEFORE-TICK", 1, 0, large},
        {"PERCENT-COMPLETE:40", "PERCENT-COMPLETE", 1, 0},
        {"COMPLETED:20261201T080000Z", "COMPLETED", 1, 0},
        {"DTSTAMP:20261201T080000Z", "DTSTAMP", 1, 1},
        {"LAST-MODIFIED:20261201T080000Z", "LAST-MODIFIED", 1, 1},
        {"STATUS:IN-PROCESS", "STATUS", 1, 1},
    };
    const auto count = [](const QByteArray &bytes, const QByteArray &kind) {
        int n = 0;
        for (const QByteArray &line : bytes.split('\n'))
            n += line.startsWith(QByteArray(kind + ':')) || line.startsWith(QByteArray(kind + ';'));
        return n;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        QByteArray file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:big\r\n"
                          "SUMMARY:Big\r\nX-KEPT:yes\r\n";
        file.reserve(file.size() + c.repeats * (c.line.size() + 2) + 40);
        for (int i = 0; i < c.repeats; ++i)
            file += c.line + "\r\n";
        file += "END:VTODO\r\nEND:VCALENDAR\r\n";
        for (const bool completed : {true, false}) {
            const auto changed = VTodoMapping::withCompletion(file, completed, now);
            ASSERT_TRUE(changed);
            EXPECT_EQ(count(*changed, c.kind), completed ? c.afterTick : c.afterUntick);
            EXPECT_EQ(count(*changed, "X-KEPT"), 1);
            EXPECT_EQ(VTodoMapping::read(*changed, now).item.completed, completed);
        }
    }
}

TEST_F(VdirReminderSourceTest, AccessNeedsAReadableWritableFolder)
{
    EXPECT_TRUE(source.checkAccess());
    EXPECT_TRUE(QFileInfo(root()).isDir());
    QFile::setPermissions(root(), QFile::ReadOwner | QFile::ExeOwner);
    if (::geteuid() != 0) // root may write anywhere
        EXPECT_FALSE(source.checkAccess());
    QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Fetches read on the source's runner. Of two under way only the newer answers, whichever
// read finishes first; an answer for a source that is gone is dropped.
TEST_F(VdirReminderSourceTest, OnlyTheNewestFetchOfALiveSourceAnswers)
{
    put("l/a.ics", todo("SUMMARY:first\r\n"));
    enum class Order { OlderFirst, NewerFirst, SourceGone };
    for (const Order order : {Order::OlderFirst, Order::NewerFirst, Order::SourceGone}) {
        SCOPED_TRACE(int(order));
        auto runner = std::make_shared<HeldRunner>();
        auto held = std::make_unique<VdirReminderSource>(root(), folders, scheduler, scheduler, runner);
        QStringList answers;
        held->fetch([&](ReminderSnapshot s) { answers << "older:" + s.items.value(0).title; });
        put("l/a.ics", todo("SUMMARY:second\r\n"));
        held->fetch([&](ReminderSnapshot s) { answers << "newer:" + s.items.value(0).title; });
        ASSERT_EQ(runner->held(), 2);
        EXPECT_TRUE(answers.isEmpty()) << "nothing is read inside fetch";
        if (order == Order::SourceGone)
            held.reset();
        runner->finish(order == Order::NewerFirst ? 1 : 0);
        runner->finishNext();
        EXPECT_EQ(answers, order == Order::SourceGone ? QStringList{} : QStringList{"newer:second"});
        put("l/a.ics", todo("SUMMARY:first\r\n"));
    }
}

// Removing answers with the file as it was; restoring writes it back, byte for byte, under its
// old name where that is free, else under a new one, never twice, never over another file.
TEST_F(VdirReminderSourceTest, RemovedFilesComeBackAsTheyWere)
{
    const QByteArray original = todo("SUMMARY:Renew the passport\r\nDUE;VALUE=DATE:20261218\r\n"
                                     "X-KEPT;X-PARAM=1:as written\r\n");
    put("l/t.ics", original);
    put("m/displayname", "Other\n");
    const auto kept = removed("l/t.ics", limit);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, (KeptReminder{"l", "t.ics", original}));
    landed();
    EXPECT_FALSE(QFileInfo::exists(root() + "/l/t.ics"));

    EXPECT_TRUE(restored(*kept, "l"));
    EXPECT_TRUE(restored(*kept, "l")) << "the same item is there already";
    landed();
    EXPECT_EQ(bytesOf("l/t.ics"), original);
    EXPECT_EQ(QDir(root() + "/l").entryList({"*.ics"}), QStringList({"t.ics"}));

    // Its name taken by another task meanwhile.
    const QByteArray other = todo("SUMMARY:other\r\n").replace("UID:x", "UID:other");
    put("l/t.ics", other);
    EXPECT_TRUE(restored(*kept, "l"));
    EXPECT_TRUE(restored(*kept, "m"));
    landed();
    EXPECT_EQ(bytesOf("l/t.ics"), other);
    const QStringList names = QDir(root() + "/l").entryList({"*.ics"});
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(bytesOf("l/" + names[names[0] == "t.ics" ? 1 : 0]), original);
    EXPECT_EQ(bytesOf("m/t.ics"), original);

    // Nothing that is no task, and into no list that is not there.
    EXPECT_FALSE(restored({"l", "u.ics", "not a calendar"}, "l"));
    EXPECT_FALSE(restored({"l", "u.ics", {}}, "l"));
    EXPECT_FALSE(restored(*kept, "gone"));
    landed();
    EXPECT_FALSE(QFileInfo::exists(root() + "/l/u.ics"));
    EXPECT_FALSE(QFileInfo::exists(root() + "/gone"));
}

// Restore writes nothing into a list where a file holds the task's UID already, changed since
// (two files of one UID stop a sync of the list): under its old name, another name (its UID
// folded over two lines), or a tick still on its way; the list's copy stays as it is. While such a
// file cannot be read (a network disk's EIO), under its old name or another one read by no fetch
// or by a fetch that failed too, Restore cannot know and writes nothing; once it reads, the next
// Restore finds the task there.
TEST_F(VdirReminderSourceTest, RestoreNeverWritesASecondFileOfOneTask)
{
    using Restored = ReminderSource::Restored;
    const QByteArray longUid = "3f1b2c9e-0d4a-4e59-9a51-0123456789ab-a-uid-long-enough-to-be-folded@example.org";
    const QByteArray original = todo("SUMMARY:Renew the passport\r\n").replace("UID:x", QByteArray("UID:" + longUid));
    QByteArray edited = original;
    edited.replace("SUMMARY:Renew the passport", "SUMMARY:Renew the passport today");
    QByteArray folded = edited;
    folded.replace(QByteArray("UID:" + longUid), QByteArray("UID:" + longUid.left(40) + "\r\n " + longUid.mid(40)));
    enum class There {
        editedUnderItsName,
        foldedUnderAnother,
        tickOnItsWay,
        unreadableUnderItsName,
        unreadableUnderAnother,
        unreadableWhenFetched
    };
    struct Case {
        There there;
        Restored answer;
    };
    for (const Case &c :
         {Case{There::editedUnderItsName, Restored::alreadyInList},
          Case{There::foldedUnderAnother, Restored::alreadyInList}, Case{There::tickOnItsWay, Restored::alreadyInList},
          Case{There::unreadableUnderItsName, Restored::unknown},
          Case{There::unreadableUnderAnother, Restored::unknown},
          Case{There::unreadableWhenFetched, Restored::unknown}}) {
        SCOPED_TRACE(int(c.there));
        QDir(root() + "/l").removeRecursively();
        put("l/t.ics", original);
        const KeptReminder kept{"l", "t.ics", original};
        std::optional<Restored> answer;
        const auto failing = [](const char *name) {
            OutsideFile::setFailureForTesting([name](const QString &path) { return path.endsWith(name) ? EIO : 0; });
        };
        switch (c.there) {
        case There::editedUnderItsName:
            put("l/t.ics", edited);
            break;
        case There::unreadableUnderItsName:
            put("l/t.ics", edited);
            failing("/l/t.ics");
            break;
        case There::foldedUnderAnother:
        case There::unreadableUnderAnother:
        case There::unreadableWhenFetched:
            QFile::remove(root() + "/l/t.ics");
            put("l/synced.ics", folded);
            if (c.there != There::foldedUnderAnother)
                failing("/l/synced.ics");
            if (c.there == There::unreadableWhenFetched) {
                EXPECT_EQ(fetch().items.size(), 0);
            }
            break;
        case There::tickOnItsWay: {
            ASSERT_TRUE(item("l/t.ics")); // what the tick starts from
            PoolHold hold;
            ASSERT_EQ(source.toggle("l/t.ics"), true) << "the tick is asked before the restore";
            source.restore(kept, "l", [&answer](Restored back) { answer = back; });
            break;
        }
        }
        if (!answer)
            answer = restoring(kept, "l");
        else
            ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000));
        OutsideFile::setFailureForTesting({});
        landed();
        EXPECT_EQ(answer, c.answer);
        if (c.answer == Restored::unknown) {
            EXPECT_EQ(restoring(kept, "l"), Restored::alreadyInList) << "read once it can be";
        }
        const QStringList files = QDir(root() + "/l").entryList({"*.ics"});
        ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
        EXPECT_NE(bytesOf("l/" + files.first()), original) << "the list's copy stays as it is";
    }
}

// Restores handed over together look at their list once (each file's size and time), however
// many they are, and still see what a sync writes into it between them: a task synced in under
// another name while the others land is not written twice. A restore after they settled looks
// again.
TEST_F(VdirReminderSourceTest, RestoresHandedOverTogetherLookAtTheirListOnce)
{
    const auto task = [](const QString &uid, const char *summary) {
        return todo(QByteArray("SUMMARY:") + summary + "\r\n").replace("UID:x", QByteArray("UID:" + uid.toUtf8()));
    };
    for (int i = 0; i < 200; ++i)
        put(QString("l/%1.ics").arg(i), task(QString("listed-%1").arg(i), "t"));
    fetch();
    QList<KeptReminder> kept;
    for (int i = 0; i < 10; ++i)
        kept.append(KeptReminder{"l", QString("kept-%1.ics").arg(i), task(QString("kept-%1").arg(i), "kept")});
    // As the first of them is written, a sync brings another back under a name of its own.
    std::mutex syncMutex;
    QString syncedName;
    AtomicFile::setObserverForTesting([&](const QString &path) {
        std::lock_guard<std::mutex> lock(syncMutex);
        if (!syncedName.isEmpty() || !path.contains("/l/kept-"))
            return;
        syncedName = path.endsWith("/kept-0.ics") ? "kept-1.ics" : "kept-0.ics";
        QFile file(root() + "/l/synced.ics");
        if (file.open(QIODevice::WriteOnly))
            file.write(
                QByteArray(kept[syncedName == "kept-0.ics" ? 0 : 1].content).replace("SUMMARY:kept", "SUMMARY:synced"));
    });
    QHash<QString, ReminderSource::Restored> answers;
    for (const KeptReminder &k : kept)
        source.restore(k, "l",
                       [&answers, name = k.name](ReminderSource::Restored back) { answers.insert(name, back); });
    const bool told = QTest::qWaitFor([&] { return answers.size() == kept.size(); }, 10000);
    AtomicFile::setObserverForTesting({});
    landed(); // the pool's jobs use what this frame holds
    ASSERT_TRUE(told);
    EXPECT_EQ(source.restoreLooks(), 1);
    for (const KeptReminder &k : kept) {
        EXPECT_EQ(answers.value(k.name),
                  k.name == syncedName ? ReminderSource::Restored::alreadyInList : ReminderSource::Restored::back)
            << k.name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(root() + "/l/" + syncedName));
    EXPECT_EQ(QDir(root() + "/l").entryList({"*.ics"}).size(), 200 + 9 + 1);

    QFile::remove(root() + "/l/kept-5.ics");
    EXPECT_TRUE(restored(kept[5], "l"));
    EXPECT_EQ(source.restoreLooks(), 2) << "a later restore looks again";
}

// Removing only reads the file; it goes when the trash lets it go, and only while it is byte for
// byte as the trash keeps it. Anything else is told apart: the same task changed since (it
// stays), another task under its name (it stays), no such file in a folder that is there (gone),
// its folder missing or holding none of the list's files (a mount point with nothing mounted on
// it), or a read that failed (a dead mount, a failing disk): no verdict, the file stays.
TEST_F(VdirReminderSourceTest, AFileGoesOnlyWhenLetGoAndOnlyAsKept)
{
    using Discarded = ReminderSource::Discarded;
    const QByteArray original = todo("SUMMARY:Renew the passport\r\n");
    struct Case {
        const char *name;
        std::function<void()> meanwhile;
        Discarded verdict;
        QByteArray left; // the file afterwards, "" when gone
        const char *said = nullptr;
    };
    const QByteArray changed = todo("SUMMARY:Renew the passport\r\nSTATUS:COMPLETED\r\n");
    const QByteArray other = todo("SUMMARY:Milk\r\n").replace("UID:x", "UID:milk");
    const QByteArray large = todo("DESCRIPTION:" + QByteArray(limit, 'x') + "\r\n");
    const std::vector<Case> cases{
        {"as kept", {}, Discarded::gone, {}},
        {"gone already", [this] { QFile::remove(root() + "/l/t.ics"); }, Discarded::gone, {}},
        {"changed since", [&] { put("l/t.ics", changed); }, Discarded::stays, changed,
         "l/t.ics is left where it is (it changed since)"},
        {"another task", [&] { put("l/t.ics", other); }, Discarded::elsewhere, other},
        {"too large to be the task", [&] { put("l/t.ics", large); }, Discarded::elsewhere, large},
        {"its list missing", [this] { QDir(root() + "/l").removeRecursively(); }, Discarded::listMissing, {}},
        {"its list an empty mount point",
         [this] {
             QDir(root() + "/l").removeRecursively();
             QDir().mkpath(root() + "/l");
         },
         Discarded::listMissing,
         {}},
        {"a read that fails",
         [] {
             OutsideFile::setFailureForTesting(
                 [](const QString &path) { return path.endsWith("/l/t.ics") ? ENOTCONN : 0; });
         },
         Discarded::unknown, original, "l/t.ics is left where it is (Transport endpoint is not connected)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        put("l/displayname", "Errands\n");
        put("l/t.ics", original);
        const auto first = kept("l/t.ics", limit);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->content, original);
        landed();
        EXPECT_EQ(bytesOf("l/t.ics"), original) << "kept, not removed";
        if (c.meanwhile)
            c.meanwhile();
        logged.clear();
        EXPECT_EQ(discarded(*first), c.verdict);
        OutsideFile::setFailureForTesting({});
        EXPECT_EQ(QFileInfo::exists(root() + "/l/t.ics"), !c.left.isEmpty());
        EXPECT_EQ(bytesOf("l/t.ics"), c.left);
        EXPECT_EQ(logged.join('\n').toStdString(), c.said ? "Halyn: reminder file " + std::string(c.said) : "");
    }
}

// Restore knows a task by its UID as parsed: one written with escapes ("\,", "\;", "\\") in a
// file the last read indexed, or one no read has seen yet.
TEST_F(VdirReminderSourceTest, RestoreKnowsATaskWhoseUidIsWrittenWithEscapes)
{
    const QByteArray original = todo("SUMMARY:Milk\r\n").replace("UID:x", "UID:milk\\,oat\\;2\\\\x");
    const QByteArray edited = QByteArray(original).replace("SUMMARY:Milk", "SUMMARY:Milk and oats");
    put("l/synced.ics", edited);
    ASSERT_TRUE(item("l/synced.ics"));
    put("m/synced.ics", edited);
    for (const char *list : {"l", "m"}) {
        SCOPED_TRACE(list);
        EXPECT_EQ(restoring({list, "t.ics", original}, list), ReminderSource::Restored::alreadyInList);
        landed();
        EXPECT_EQ(QDir(root() + "/" + list).entryList({"*.ics"}), QStringList({"synced.ics"}));
    }
}

// What the trash cannot keep is not removed; what is gone already counts as removed.
TEST_F(VdirReminderSourceTest, OnlyWhatCanBeKeptIsRemoved)
{
    const QByteArray large = todo("SUMMARY:large\r\nDESCRIPTION:" + QByteArray(200, 'x') + "\r\n");
    put("l/large.ics", large);
    EXPECT_EQ(removed("l/large.ics", 100), std::nullopt);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("l/large.ics")) << logged.first().toStdString();
    EXPECT_EQ(removed("l/gone.ics", limit), (KeptReminder{"l", "gone.ics", {}}));
    landed();
    EXPECT_EQ(bytesOf("l/large.ics"), large);
}

// A write asked for before a list was deleted never brings its folder back, though it lands
// after the move (here: its first tries fail and it is tried again).
TEST_F(VdirReminderSourceTest, AListDeletedWithWritesOnTheirWayStaysDeleted)
{
    QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")); // where the desktop trash lives
    std::optional<QString> list;
    {
        PoolHold hold;
        list = source.createList("New");
        ASSERT_TRUE(list);
        ASSERT_TRUE(source.add(*list, "Milk", std::nullopt));
        // The list's name cannot be written while its path is a folder.
        QDir().mkpath(root() + "/" + *list + "/displayname/blocker");
    }
    landed();
    ASSERT_EQ(QDir(root() + "/" + *list).entryList({"*.ics"}).size(), 1);
    ASSERT_TRUE(source.writes().hasUnsavedChanges());

    ASSERT_TRUE(source.deleteList(*list));
    landed();
    ASSERT_FALSE(QFileInfo::exists(root() + "/" + *list));
    scheduler.advance(FileWrites::defaultRetryDelay); // the failed write is tried again
    landed();
    EXPECT_FALSE(QFileInfo::exists(root() + "/" + *list)) << "the deleted list came back";
    EXPECT_TRUE(fetch().lists.isEmpty());
    EXPECT_FALSE(source.writes().hasUnsavedChanges());
}

// A tick is made on the pool as the file is then: a change synced in after the click is kept,
// and a task deleted meanwhile is not brought back.
TEST_F(VdirReminderSourceTest, ATickLandsOnTheFileAsItIsThen)
{
    put("l/changed.ics", todo("SUMMARY:Milk\r\n"));
    put("l/deleted.ics", todo("SUMMARY:Bread\r\n"));
    fetch();
    {
        PoolHold hold;
        EXPECT_EQ(source.toggle("l/changed.ics"), true);
        EXPECT_EQ(source.toggle("l/deleted.ics"), true);
        put("l/changed.ics", todo("SUMMARY:Milk\r\nDESCRIPTION:oat\\, two litres\r\n"));
        ASSERT_TRUE(QFile::remove(root() + "/l/deleted.ics"));
    }
    landed();
    const QByteArray changed = bytesOf("l/changed.ics");
    EXPECT_TRUE(changed.contains("DESCRIPTION:oat\\, two litres")) << changed.toStdString();
    EXPECT_TRUE(changed.contains("STATUS:COMPLETED")) << changed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root() + "/l/deleted.ics"));
    EXPECT_EQ(source.toggle("l/changed.ics"), false) << "starts from what landed";
    landed();
    EXPECT_TRUE(bytesOf("l/changed.ics").contains("STATUS:NEEDS-ACTION"));
}

// A tick whose file cannot be read when it is written (a network disk's EIO) is not dropped as
// if the file were gone: it stays on its way and lands once the file reads again.
TEST_F(VdirReminderSourceTest, ATickWhoseFileFailsToReadWaitsAndLands)
{
    put("l/milk.ics", todo("SUMMARY:Milk\r\n"));
    fetch();
    const QString path = root() + "/l/milk.ics";
    OutsideFile::setFailureForTesting([path](const QString &p) { return p == path ? EIO : 0; });
    EXPECT_EQ(source.toggle("l/milk.ics"), true);
    landed();
    EXPECT_TRUE(source.writes().hasUnsavedChanges()) << "the tick was given up";
    OutsideFile::setFailureForTesting({});
    scheduler.advance(FileWrites::defaultRetryDelay);
    landed();
    EXPECT_TRUE(bytesOf("l/milk.ics").contains("STATUS:COMPLETED"));
    EXPECT_FALSE(source.writes().hasUnsavedChanges());
}

// Through the kernel: a list linked in from a sync tool's storage while the source watches. A
// task written into it afterwards (as todoman does: a temporary file renamed into place) is told
// within the watcher's 0.5 s, so the store reads it and its due notice comes.
TEST(VdirReminderSourceOnDisk, ATaskWrittenIntoAListLinkedInWhileWatchingIsTold)
{
    QTemporaryDir dir;
    QTemporaryDir storage;
    ManualScheduler scheduler;
    InotifyFolderWatcher folders;
    VdirReminderSource source{dir.filePath("Reminders"), folders, scheduler, scheduler,
                              std::make_shared<ThreadPoolRunner>()};
    QSignalSpy told(&source, &ReminderSource::changed);
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(storage.filePath(".tmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(QFile::rename(storage.filePath(".tmp"), storage.filePath(name)));
    };
    // Moves the watcher's 0.5 s on whenever a change is due.
    const auto sees = [&](const std::function<bool()> &done) {
        return QTest::qWaitFor(
            [&] {
                if (scheduler.pendingCount() > 0)
                    scheduler.advance(VdirWatcher::coalesceDelay);
                return done();
            },
            10000);
    };
    const auto titles = [&] {
        std::optional<ReminderSnapshot> snapshot;
        source.fetch([&snapshot](ReminderSnapshot s) { snapshot = std::move(s); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return snapshot.has_value(); }, 5000));
        QStringList out;
        for (const auto &item : snapshot.value_or(ReminderSnapshot{}).items)
            out << item.listId + ": " + item.title;
        return out;
    };
    ASSERT_TRUE(QDir(storage.path()).mkdir("errands"));
    ASSERT_TRUE(source.checkAccess());
    source.startWatching();
    ASSERT_TRUE(QFile::link(storage.filePath("errands"), dir.filePath("Reminders/errands")));
    ASSERT_TRUE(sees([&] { return told.count() > 0 && scheduler.pendingCount() == 0; }));

    const int before = int(told.count());
    write("errands/passport.ics", todo("SUMMARY:Renew the passport\r\nDUE:20261215T090000Z\r\n"));
    ASSERT_TRUE(sees([&] { return told.count() > before; }));
    EXPECT_EQ(titles(), QStringList{"errands: Renew the passport"});
}
