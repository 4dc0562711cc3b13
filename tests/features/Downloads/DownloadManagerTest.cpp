/*
 * Drives the downloads monitor, its folder scan and its notice texts over real temporary folders,
 * while folder events, background work and time stay in the test's hands. A test changes files on
 * disk, sends the matching event itself, lets the held scans finish, then reads the monitor and
 * the activities it published in the coordinator. Nothing moves on its own: a scan waits in the
 * runner until it is finished by hand, and a timer waits until the scheduler is advanced. That
 * makes the order of these steps part of what is tested, such as a change or a stop that falls
 * between asking for a scan and its return.
 */
#include "DownloadManager.h"
#include "DownloadNotice.h"
#include "DownloadScan.h"
#include "FakeFolderWatcher.h"
#include "HeldRunner.h"
#include "LiveActivityCoordinator.h"
#include "Log.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace downloadmanager_tests {
using Monitor = ::DownloadManager;
using C = FolderWatcher::Change;

// The fixture has the same name as the class under test, so in this namespace the plain name means
// the fixture. The real class is reached through Monitor, which is bound to the global one.
class DownloadManager : public ::testing::Test {
protected:
    // A file of `bytes` bytes modified `age` seconds before a fixed moment; a name ending in
    // "/" makes a folder.
    QString put(const QString &name, qint64 bytes = 10, int age = 100) { return putIn(dir.path(), name, bytes, age); }
    static QString putIn(const QString &root, const QString &name, qint64 bytes, int age)
    {
        const QString path = QDir(root).filePath(name);
        if (name.endsWith(u'/')) {
            QDir().mkpath(path);
            // Folders return here, so `bytes` and `age` have no effect on them. The trailing slash
            // is stripped from the returned path.
            return QDir::cleanPath(path);
        }
        // Parents are made first, so a nested name such as "bundle.download/sub/.more" works
        // without its own folder entry.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Opening for writing truncates, so putting the same name again replaces the old size;
        // resizing sets the length without writing any content.
        f.resize(bytes);
        // The time is set after the resize, which would otherwise move it to now. A larger age is
        // an older file: age 10 is newer than age 40.
        f.setFileTime(QDateTime(QDate(2026, 5, 1), QTime(12, 0)).addSecs(-age), QFileDevice::FileModificationTime);
        return path;
    }
    // QFile::rename refuses to replace an existing file, so the target name must be free. A failed
    // assertion leaves only this helper; the calling test goes on.
    void rename(const QString &from, const QString &to)
    {
        ASSERT_TRUE(QFile::rename(dir.filePath(from), dir.filePath(to)));
    }

    // What the kernel would report for an entry of the folder.
    void event(const QString &name, FolderWatcher::Changes what) { folders.send(dir.path(), name, what); }

    // Returns a copy, so a test can keep it while later scans change the coordinator's list.
    std::optional<LiveActivity> shown(const QString &id) const
    {
        for (const LiveActivity &a : coordinator.activities())
            if (a.id == id)
                return a;
        return std::nullopt;
    }
    // Empty both when no finished notice is up and when the notice carries no name.
    QString doneName() const
    {
        const auto done = shown(QStringLiteral("download.done"));
        return done ? done->trailing.properties.value(QStringLiteral("name")).toString() : QString();
    }
    // Runs every scan asked for so far, and those they ask for.
    void finishScans()
    {
        while (runner->held() > 0)
            runner->finishNext();
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    LiveActivityCoordinator coordinator{scheduler};
    FakeFolderWatcher folders;
    // The monitor gets the same runner, so the test can count and release the scans it asks for.
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    // Declared last: it is built from the members above and is destroyed before them.
    Monitor monitor{&coordinator, folders, runner, scheduler, dir.path()};
};

// The scan alone, over a real folder.
TEST_F(DownloadManager, ScanFindsPartialFilesAndTheNewestOfThem)
{
    struct Entry {
        const char *name;
        qint64 bytes;
        int age;
    };
    struct Case {
        const char *what;
        std::vector<Entry> entries;
        std::optional<Download> active;
    };
    // In the folder case 300 + 45 bytes give 345, so nested and hidden files inside a partial
    // folder count. At the top level a hidden partial file is passed over even when newer:
    // .cache.part has age 1, yet x.part with age 50 wins. In the tie both files have age 7, and
    // "a" wins although it was written second.
    const std::vector<Case> cases = {
        {"no partial file", {{"report.pdf", 500, 1}, {"notes", 0, 1}}, std::nullopt},
        {"each partial extension, newest wins",
         {{"a.zip.part", 1, 40}, {"b.iso.crdownload", 2, 30}, {"c.deb.partial", 3, 20}, {"d.mp3.download", 4, 10}},
         Download{"d.mp3", 4, std::nullopt}},
        {"upper-case extension", {{"movie.mp4.PART", 2048, 5}}, Download{"movie.mp4", 2048, std::nullopt}},
        {"hidden partial files are not downloads",
         {{".cache.part", 9, 1}, {"x.part", 1, 50}},
         Download{"x", 1, std::nullopt}},
        {"a tie keeps the first by name", {{"b.part", 2, 7}, {"a.part", 1, 7}}, Download{"a", 1, std::nullopt}},
        {"a partial folder counts with all its files",
         {{"bundle.download/", 0, 0}, {"bundle.download/data", 300, 1}, {"bundle.download/sub/.more", 45, 1}},
         Download{"bundle", 345, std::nullopt}},
    };
    for (const Case &c : cases) {
        // A new folder for each case, so partial files left by one cannot win in the next.
        QTemporaryDir fresh;
        for (const Entry &e : c.entries)
            putIn(fresh.path(), QString::fromUtf8(e.name), e.bytes, e.age);
        // With no earlier tracked files there is nothing that could have ended, so `finished` has
        // to stay empty.
        const auto result = DownloadScan::scan(fresh.path(), {});
        EXPECT_EQ(result.active, c.active) << c.what;
        EXPECT_EQ(result.anyPartial, c.active.has_value()) << c.what;
        EXPECT_TRUE(result.finished.isEmpty()) << c.what;
    }
}

TEST_F(DownloadManager, ScanTellsFinishedFromCancelled)
{
    const QString finishing = put(QStringLiteral("report.pdf.crdownload"));
    const QString cancelled = put(QStringLiteral("movie.mkv.part"));
    const QString running = put(QStringLiteral("song.ogg.part"));
    const auto first = DownloadScan::scan(dir.path(), {});
    // Tracked files map the full path of the partial file to the name it will have when done. The
    // next scan needs both: the path to see that the partial file is gone, the name to see whether
    // the finished file took its place.
    EXPECT_EQ(first.tracked,
              (DownloadScan::Tracked{{finishing, "report.pdf"}, {cancelled, "movie.mkv"}, {running, "song.ogg"}}));

    rename(QStringLiteral("report.pdf.crdownload"), QStringLiteral("report.pdf"));
    QFile::remove(cancelled);
    const auto second = DownloadScan::scan(dir.path(), first.tracked);
    EXPECT_EQ(second.finished, QStringList{"report.pdf"});
    // The finished and the cancelled file both leave the map, so a later scan does not tell of
    // them again.
    EXPECT_EQ(second.tracked, (DownloadScan::Tracked{{running, "song.ogg"}}));

    // An unreadable folder is an empty one: what finished is still told.
    const auto gone = DownloadScan::scan(dir.filePath(QStringLiteral("missing")), second.tracked);
    // song.ogg.part still exists in the other folder, but this scan lists nothing, so its entry is
    // dropped.
    EXPECT_TRUE(gone.tracked.isEmpty());
    EXPECT_FALSE(gone.active);
}

TEST_F(DownloadManager, ShowsADownloadWhileItRunsAndFlashesItsEnd)
{
    put(QStringLiteral("report.pdf.crdownload"), 1500);
    monitor.start();
    EXPECT_EQ(folders.watched.value(dir.path()), C::created | C::written | C::removed);
    finishScans();
    ASSERT_TRUE(monitor.active());
    EXPECT_EQ(monitor.activeName(), "report.pdf");
    // Units are decimal and kB are whole: 1500 bytes are 1.5 kB, shown as 2 kB.
    EXPECT_EQ(monitor.label(), "2 kB");
    const auto progress = shown(QStringLiteral("download"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->priority, 55);
    EXPECT_EQ(progress->wingWidth, 86);

    // Growth is followed by the poll, not by events.
    put(QStringLiteral("report.pdf.crdownload"), 2'600'000);
    // No event was sent for the new size, so only the timer can have asked for this scan.
    scheduler.advance(Monitor::pollInterval);
    finishScans();
    EXPECT_EQ(monitor.label(), "2.6 MB");

    rename(QStringLiteral("report.pdf.crdownload"), QStringLiteral("report.pdf"));
    // The fake watcher does not see the disk, so the rename has to be reported by hand.
    event(QStringLiteral("report.pdf"), C::written);
    finishScans();
    EXPECT_FALSE(monitor.active());
    EXPECT_FALSE(shown(QStringLiteral("download")));
    EXPECT_EQ(doneName(), "report.pdf");
    EXPECT_EQ(shown(QStringLiteral("download.done"))->priority, 92);
    EXPECT_FALSE(monitor.isPolling());
    // The finished notice goes by itself after this time, and the scheduler shared by monitor and
    // coordinator is then left with no timer.
    scheduler.advance(Monitor::doneShownFor);
    EXPECT_EQ(coordinator.count(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(DownloadManager, ACancelledDownloadIsSilent)
{
    put(QStringLiteral("movie.mkv.part"));
    monitor.start();
    finishScans();
    QFile::remove(dir.filePath(QStringLiteral("movie.mkv.part")));
    event(QStringLiteral("movie.mkv.part"), C::removed);
    finishScans();
    // No final file took the partial one's place, so neither the progress nor a finished notice
    // may remain.
    EXPECT_EQ(coordinator.count(), 0);
    EXPECT_FALSE(monitor.active());
}

// Nothing ticks while no download runs: the poll lives exactly as long as a partial file.
TEST_F(DownloadManager, PollsOnlyWhilePartialFilesExist)
{
    monitor.start();
    finishScans();
    EXPECT_FALSE(monitor.isPolling());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(60);
    EXPECT_EQ(runner->held(), 0);

    put(QStringLiteral("a.part"));
    event(QStringLiteral("a.part"), C::created);
    finishScans();
    EXPECT_TRUE(monitor.isPolling());
    // Stops 0.01 short of the interval to show that the poll is not early; the next step covers
    // the rest.
    scheduler.advance(Monitor::pollInterval - 0.01);
    EXPECT_EQ(runner->held(), 0);
    scheduler.advance(0.01);
    EXPECT_EQ(runner->held(), 1);
    // The scan has been asked for but has not run, so it already finds the folder without the file
    // and ends the polling.
    QFile::remove(dir.filePath(QStringLiteral("a.part")));
    finishScans();
    EXPECT_FALSE(monitor.isPolling());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// Changes while a scan runs are not lost: one more scan follows, however many there were.
TEST_F(DownloadManager, AChangeDuringAScanGivesOneMoreScan)
{
    monitor.start();
    ASSERT_EQ(runner->held(), 1);
    put(QStringLiteral("late.zip.part"));
    event(QStringLiteral("late.zip.part"), C::created);
    event(QStringLiteral("late.zip.part"), C::written);
    // The first scan is still held, so the two events are only remembered and queue nothing yet.
    EXPECT_EQ(runner->held(), 1);

    runner->finishNext();
    // The end of the first scan asks for the follow-up. Both events share it, so nothing is held
    // after the second one.
    EXPECT_EQ(runner->held(), 1);
    runner->finishNext();
    EXPECT_EQ(runner->held(), 0);
    EXPECT_EQ(monitor.activeName(), "late.zip");
}

// stop() leaves the monitor silent: a scan that comes back afterwards changes nothing, also
// after a new start.
TEST_F(DownloadManager, AScanReturningAfterStopIsDropped)
{
    put(QStringLiteral("a.part"));
    monitor.start();
    monitor.stop();
    finishScans();
    EXPECT_EQ(coordinator.count(), 0);
    EXPECT_FALSE(monitor.active());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    monitor.start();
    monitor.stop();
    monitor.start();
    // Stopping does not take back a scan already handed to the runner: one is left from each
    // start.
    ASSERT_EQ(runner->held(), 2);
    runner->finishNext(); // the stopped run's scan, which sees a.part
    EXPECT_FALSE(monitor.active());
    // With the file gone before the current run's scan, an active download could only come from
    // the stale result.
    QFile::remove(dir.filePath(QStringLiteral("a.part")));
    runner->finishNext();
    EXPECT_FALSE(monitor.active());
    EXPECT_EQ(coordinator.count(), 0);
}

TEST_F(DownloadManager, StartAndStopAreIdempotent)
{
    monitor.stop();
    put(QStringLiteral("a.part"));
    monitor.start();
    monitor.start();
    EXPECT_EQ(runner->held(), 1);
    finishScans();
    EXPECT_TRUE(shown(QStringLiteral("download")));
    monitor.stop();
    monitor.stop();
    EXPECT_EQ(coordinator.count(), 0);
    EXPECT_FALSE(monitor.active());
    EXPECT_TRUE(folders.watched.isEmpty());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // A download that ended while stopped is not announced; one still running is taken up.
    put(QStringLiteral("b.part"));
    // The files tracked before the stop must be forgotten. Otherwise the next scan would miss
    // a.part, find "a" and announce it.
    rename(QStringLiteral("a.part"), QStringLiteral("a"));
    monitor.start();
    finishScans();
    EXPECT_EQ(monitor.activeName(), "b");
    EXPECT_FALSE(shown(QStringLiteral("download.done")));
}

// A missing folder costs no timer: the folder above is watched until it appears. Only when
// that cannot be watched either does the 2 s poll stand in, and it stays even during downloads.
TEST_F(DownloadManager, AMissingFolderIsAwaitedThenPolledAsALastResort)
{
    const QString parent = dir.path();
    const QString folder = dir.filePath(QStringLiteral("Downloads"));
    // A second monitor on the same fakes. The fixture's own one is never started, so the held
    // scans and timers counted here belong to this one.
    Monitor waiting{&coordinator, folders, runner, scheduler, folder};
    folders.missing = QStringList{folder};
    waiting.start();
    finishScans();
    EXPECT_TRUE(folders.watched.contains(parent));
    EXPECT_FALSE(waiting.isFallback());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    put(QStringLiteral("Downloads/x.iso.part"));
    // Cleared before the event, because the event makes the monitor try the folder again.
    folders.missing.clear();
    folders.send(parent, QStringLiteral("Downloads"), C::created, true);
    finishScans();
    EXPECT_TRUE(folders.watched.contains(folder));
    EXPECT_FALSE(folders.watched.contains(parent));
    EXPECT_EQ(waiting.activeName(), "x.iso");
    waiting.stop();

    // The folder still exists on disk and only watching it is refused, so scans keep finding
    // x.iso.
    folders.missing = QStringList{folder, parent};
    waiting.start();
    finishScans();
    EXPECT_TRUE(waiting.isFallback());
    EXPECT_EQ(waiting.activeName(), "x.iso");
    // A download is running, yet the shorter download interval brings no scan; the next one comes
    // when the full fallback interval has passed.
    scheduler.advance(Monitor::pollInterval);
    EXPECT_EQ(runner->held(), 0);
    scheduler.advance(Monitor::fallbackInterval - Monitor::pollInterval);
    EXPECT_EQ(runner->held(), 1);
}

// A missing folder is said once per spell without it, whatever the retries.
TEST_F(DownloadManager, AMissingFolderIsLoggedOnce)
{
    QStringList logged;
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    // The sink holds a reference to the local list, so it must be removed even when an assertion
    // leaves the test early.
    const auto restore = qScopeGuard([] { Log::setSinkForTesting({}); });
    const QString parent = dir.path();
    const QString folder = dir.filePath(QStringLiteral("Downloads"));
    Monitor waiting{&coordinator, folders, runner, scheduler, folder};
    folders.missing = QStringList{folder};
    waiting.start();
    finishScans();
    folders.missing = QStringList{folder, parent};
    folders.remove(parent); // the parent goes too: the 2 s poll stands in
    finishScans();
    scheduler.advance(3 * Monitor::fallbackInterval);
    finishScans();
    ASSERT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged.first().contains(folder));

    // Found, then gone again: a new spell, said once more.
    waiting.stop();
    put(QStringLiteral("Downloads/"));
    folders.missing.clear();
    waiting.start();
    finishScans();
    ASSERT_TRUE(folders.watched.contains(folder));
    EXPECT_EQ(logged.size(), 1);
    // Set before the removal is reported, so that the monitor's new attempt to watch the folder
    // fails.
    folders.missing = QStringList{folder};
    folders.remove(folder);
    finishScans();
    EXPECT_EQ(logged.size(), 2);
    waiting.stop();
}

TEST(DownloadNotice, ShowsProgressAsPercentOrBytes)
{
    struct Case {
        std::optional<Download> download;
        const char *label;
        bool knownTotal;
        double arc;
    };
    // Percentages round, while the arc keeps the fraction within 0.02 and 1: 995 of 1000 reads
    // "100%" with arc 0.995, and 5 of 1000 is 0.5%, read as "1%", with its arc of 0.005 raised to
    // 0.02. More bytes than the total stay at 100%. A total of 0 counts as unknown and shows
    // bytes, and a negative count shows as 0. 999'999 bytes move up to "1.0 MB" instead of reading
    // "1000 kB".
    const Case cases[] = {
        {std::nullopt, "", false, 0.02},
        {Download{"a", 0, 1000}, "0%", true, 0.02},
        {Download{"a", 995, 1000}, "100%", true, 0.995},
        {Download{"a", 1500, 1000}, "100%", true, 1.0},
        {Download{"a", 5, 1000}, "1%", true, 0.02},
        {Download{"a", 500, 0}, "1 kB", false, 0.02},
        {Download{"a", -20, std::nullopt}, "0 kB", false, 0.02},
        {Download{"a", 999'999, std::nullopt}, "1.0 MB", false, 0.02},
        {Download{"a", 1'500'000, std::nullopt}, "1.5 MB", false, 0.02},
        {Download{"a", 2'500'000'000, std::nullopt}, "2.50 GB", false, 0.02},
        {Download{"a", 700'000'000'000, std::nullopt}, "700.00 GB", false, 0.02},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DownloadNotice::label(c.download), QString::fromUtf8(c.label)) << c.label;
        EXPECT_EQ(DownloadNotice::hasKnownTotal(c.download), c.knownTotal) << c.label;
        EXPECT_DOUBLE_EQ(DownloadNotice::ringArc(c.download), c.arc) << c.label;
    }
    EXPECT_EQ(DownloadNotice::doneText(QStringLiteral("report.pdf")), QStringLiteral("Downloaded · report.pdf"));
    // Without a name the separator goes too.
    EXPECT_EQ(DownloadNotice::doneText({}), QStringLiteral("Downloaded"));
}
}
