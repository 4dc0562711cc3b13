#include "BackgroundRunner.h"
#include "FakeFolderWatcher.h"
#include "HeldRunner.h"
#include "InotifyFolderWatcher.h"
#include "ManualScheduler.h"
#include "VdirWatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace {
using Change = FolderWatcher::Change;

class VdirWatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkdir("list");
        ASSERT_TRUE(watcher.start());
    }
    QString path(const QString &name = {}) const { return name.isEmpty() ? dir.path() : dir.filePath(name); }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    FakeFolderWatcher folders;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    VdirWatcher watcher{dir.path(), folders, scheduler, runner};
    QSignalSpy spy{&watcher, &VdirWatcher::changed};
};
}

TEST_F(VdirWatcherTest, WatchesTheRootAndEachListForWritesCreationsAndRemovals)
{
    EXPECT_EQ(folders.watched.keys().size(), 2);
    for (const QString &folder : {path(), path("list")})
        EXPECT_EQ(folders.watched.value(folder), Change::created | Change::written | Change::removed);
    EXPECT_TRUE(watcher.start()); // idempotent
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
}

TEST_F(VdirWatcherTest, ABurstBecomesOneSignalHalfASecondAfterItsFirstEvent)
{
    folders.send(path("list"), "a.ics", Change::written);
    scheduler.advance(0.3);
    folders.send(path("list"), "b.ics", Change::written);
    folders.send(path("list"), "a.ics", Change::removed);
    scheduler.advance(0.19);
    EXPECT_EQ(spy.count(), 0);
    scheduler.advance(0.01);
    EXPECT_EQ(spy.count(), 1);
    folders.send(path(), "displayname", Change::written);
    scheduler.advance(0.5);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(VdirWatcherTest, FollowsListsAsTheyComeAndGo)
{
    QDir(dir.path()).mkdir("new");
    folders.send(path(), "new", Change::created, true);
    EXPECT_TRUE(folders.isWatching(path("new")));
    scheduler.advance(0.5);
    folders.send(path("new"), "x.ics", Change::written);
    scheduler.advance(0.5);
    EXPECT_EQ(spy.count(), 2);

    folders.remove(path("new"));
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
    scheduler.advance(0.5);
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(VdirWatcherTest, AGoneRootStopsItAndStopLeavesNothingWatched)
{
    folders.remove(path());
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_TRUE(folders.watched.isEmpty());
    EXPECT_TRUE(watcher.start());
    watcher.stop();
    EXPECT_TRUE(folders.watched.isEmpty());
    folders.send(path("list"), "a.ics", Change::written);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// A link's creation says nothing of what it leads to (no IN_ISDIR), so it is looked at, on the
// runner, never on the main thread: only a link to a folder is a list; one leading nowhere waits
// where its target would appear; one that goes is let go.
TEST_F(VdirWatcherTest, ALinkIsLookedAtOffTheMainThreadAndOnlyALinkToAFolderIsWatched)
{
    QTemporaryDir elsewhere;
    QDir(elsewhere.path()).mkdir("synced");
    QFile file(elsewhere.filePath("plain.ics"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(elsewhere.filePath("synced"), path("synced")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("plain.ics"), path("file")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("later"), path("dangling")));
    for (const char *name : {"synced", "file", "dangling"})
        folders.send(path(), name, Change::created);
    EXPECT_FALSE(folders.isWatching(path("synced"))) << "nothing looked at on the main thread";
    ASSERT_EQ(runner->held(), 1) << "one look at a time";

    while (runner->held() > 0)
        runner->finishNext();
    EXPECT_TRUE(folders.isWatching(path("synced")));
    EXPECT_FALSE(folders.isWatching(path("file")));
    EXPECT_FALSE(folders.isWatching(path("dangling")));
    EXPECT_EQ(watcher.watchedFolderCount(), 3);
    EXPECT_EQ(watcher.awaitedFolders(), QStringList{elsewhere.path()});
    EXPECT_EQ(folders.watched.value(elsewhere.path()), Change::created) << "only a name appearing is awaited";

    QFile::remove(path("synced"));
    folders.send(path(), "synced", Change::removed);
    QFile::remove(path("dangling"));
    folders.send(path(), "dangling", Change::removed);
    EXPECT_FALSE(folders.isWatching(path("synced")));
    EXPECT_FALSE(folders.isWatching(elsewhere.path()));
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
    EXPECT_EQ(runner->held(), 0);
}

namespace {
// Runs each job as it comes and holds its main-thread part, so the disk can change between a
// look and its answer.
class AnswerHeldRunner final : public BackgroundRunner {
public:
    void run(Job job) override { parts.push_back(job()); }
    std::deque<MainPart> parts;
};
}

// An answer about a name that changed while it was looked at is stale: the name is looked at
// again, and what it is now counts.
TEST(VdirWatcherLooks, ALinkChangedWhileLookedAtIsLookedAtAgain)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ManualScheduler scheduler;
    FakeFolderWatcher folders;
    auto runner = std::make_shared<AnswerHeldRunner>();
    VdirWatcher watcher{dir.path(), folders, scheduler, runner};
    ASSERT_TRUE(watcher.start());
    const QString synced = dir.filePath("synced");
    ASSERT_TRUE(QFile::link(elsewhere.path(), synced));
    folders.send(dir.path(), "synced", Change::created);
    ASSERT_EQ(runner->parts.size(), 1u);
    QFile::remove(synced);
    folders.send(dir.path(), "synced", Change::removed);
    while (!runner->parts.empty()) {
        auto part = std::move(runner->parts.front());
        runner->parts.pop_front();
        part();
        EXPECT_FALSE(folders.isWatching(synced));
    }
    EXPECT_FALSE(watcher.isLooking());
}

namespace {
// Through the kernel: links made in the folder of lists while it is watched.
class VdirWatcherOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkdir("list"));
        ASSERT_TRUE(QDir(storage.path()).mkdir("work"));
        ASSERT_TRUE(QDir(storage.path()).mkdir("home"));
        QObject::connect(&folders, &FolderWatcher::changed,
                         [this](const FolderWatcher::Event &e) { heard << e.folder + "|" + e.name; });
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Waits for `done`, moving the watcher's 0.5 s on whenever a change is due; the bound only
    // ends a failing run.
    bool sees(const std::function<bool()> &done)
    {
        return QTest::qWaitFor(
            [&] {
                if (scheduler.pendingCount() > 0)
                    scheduler.advance(VdirWatcher::coalesceDelay);
                return done();
            },
            10000);
    }
    // The watcher has taken in everything done in the root so far: a marker made after it is
    // heard (the kernel keeps events in order), no look is due and no change waits.
    void settle()
    {
        QFile marker(path(QString(".mark%1").arg(++marks)));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        ASSERT_TRUE(sees([&] {
            return heard.contains(dir.path() + "|" + QFileInfo(marker).fileName()) && !watcher.isLooking()
                   && scheduler.pendingCount() == 0;
        }));
    }
    // A file written into `folder`, once the watcher settled, brings a change.
    bool changeFor(const QString &folder, const QString &name)
    {
        settle();
        const int before = int(spy.count());
        QFile file(folder + "/" + name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        file.close();
        return sees([&] { return spy.count() > before; });
    }
    static bool link(const QString &target, const QString &at) { return QFile::link(target, at); }

    QTemporaryDir dir;
    QTemporaryDir storage;
    ManualScheduler scheduler;
    InotifyFolderWatcher folders;
    VdirWatcher watcher{dir.path(), folders, scheduler, std::make_shared<ThreadPoolRunner>()};
    QSignalSpy spy{&watcher, &VdirWatcher::changed};
    QStringList heard;
    int marks = 0;
};
}

// However the link comes — made in place, moved in, or put over another link either way — a
// file written inside the folder it leads to is a change, and the folder it led to before is no
// longer heard.
TEST_F(VdirWatcherOnDisk, ALinkAddedOrReplacedWhileWatchingIsWatchedAsAList)
{
    const QString work = storage.filePath("work");
    const QString home = storage.filePath("home");
    ASSERT_TRUE(watcher.start());
    const struct {
        const char *how;
        std::function<bool()> make;
        QString target;
        QString left;
    } cases[] = {
        {"made in place", [&] { return link(work, path("synced")); }, work, {}},
        {"renamed over the link",
         [&] {
             return link(home, path(".next")) && ::rename(qPrintable(path(".next")), qPrintable(path("synced"))) == 0;
         },
         home, work},
        {"removed and made again", [&] { return QFile::remove(path("synced")) && link(work, path("synced")); }, work,
         home},
        {"moved in from elsewhere",
         [&] {
             return QFile::remove(path("synced")) && link(home, storage.filePath("moved"))
                    && ::rename(qPrintable(storage.filePath("moved")), qPrintable(path("synced"))) == 0;
         },
         home, work},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(c.make());
        heard.clear();
        const QString name = QString("e%1.ics").arg(++n);
        settle();
        if (!c.left.isEmpty()) {
            // Written first: the kernel's events come in order, so the new target's file heard
            // after it proves the old one is heard no more.
            QFile old(c.left + "/old-" + name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(changeFor(c.target, name));
        EXPECT_TRUE(sees([&] { return heard.contains(path("synced") + "|" + name); }));
        EXPECT_FALSE(heard.contains(path("synced") + "|old-" + name)) << heard.join(", ").toStdString();
        EXPECT_EQ(watcher.watchedFolderCount(), 3);
    }
}

// A link leading nowhere is no list; it waits, without polling, in the nearest folder on its
// target's path, and once the folder it names appears (the sync tool's first run; a folder
// made again after it went) that folder is watched.
TEST_F(VdirWatcherOnDisk, ALinkWhoseFolderAppearsLaterIsWatchedOnceItDoes)
{
    QFile file(storage.filePath("plain.ics"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(link(storage.filePath("plain.ics"), path("file")));
    ASSERT_TRUE(link(storage.filePath("later/deep/cal"), path("deep")));
    ASSERT_TRUE(link(path("sibling"), path("beside")));
    ASSERT_TRUE(watcher.start());
    QStringList both{dir.path(), storage.path()};
    both.sort();
    ASSERT_TRUE(sees([&] { return watcher.awaitedFolders() == both; }));
    EXPECT_EQ(watcher.watchedFolderCount(), 2) << "a link to a file or to nothing is no list";

    ASSERT_TRUE(QDir(storage.path()).mkdir("later"));
    ASSERT_TRUE(sees([&] { return watcher.awaitedFolders().contains(storage.filePath("later")); }));
    ASSERT_TRUE(QDir().mkpath(storage.filePath("later/deep/cal")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sibling"));
    ASSERT_TRUE(sees([&] { return watcher.watchedFolderCount() == 5 && watcher.awaitedFolders().isEmpty(); }));
    EXPECT_TRUE(changeFor(storage.filePath("later/deep/cal"), "a.ics"));
    EXPECT_TRUE(sees([&] { return heard.contains(path("deep") + "|a.ics"); }));
    EXPECT_TRUE(changeFor(path("sibling"), "b.ics"));
    EXPECT_TRUE(sees([&] { return heard.contains(path("beside") + "|b.ics"); }));

    // Its folder gone, the link waits again, and is watched when it comes back.
    ASSERT_TRUE(QDir(storage.filePath("later/deep/cal")).removeRecursively());
    ASSERT_TRUE(sees([&] { return watcher.awaitedFolders() == QStringList{storage.filePath("later/deep")}; }));
    ASSERT_TRUE(QDir(storage.path()).mkpath("later/deep/cal"));
    ASSERT_TRUE(sees([&] { return watcher.awaitedFolders().isEmpty() && watcher.watchedFolderCount() == 5; }));
    EXPECT_TRUE(changeFor(storage.filePath("later/deep/cal"), "c.ics"));
}

// A link to the folder of lists itself or to another list is one kernel watch with them: letting
// the link go leaves the folder's own watch, so lists made afterwards are still followed.
TEST_F(VdirWatcherOnDisk, ALinkToTheRootOrAListLeavesTheirWatchWhenItGoes)
{
    ASSERT_TRUE(link(dir.path(), path("loop")));
    ASSERT_TRUE(link(path("list"), path("alias")));
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(sees([&] { return watcher.watchedFolderCount() == 4; }));
    ASSERT_TRUE(QFile::remove(path("loop")));
    ASSERT_TRUE(QFile::remove(path("alias")));
    ASSERT_TRUE(sees([&] { return watcher.watchedFolderCount() == 2; }));

    ASSERT_TRUE(QDir(dir.path()).mkdir("new"));
    ASSERT_TRUE(sees([&] { return watcher.watchedFolderCount() == 3; }));
    EXPECT_TRUE(changeFor(path("new"), "a.ics"));
    EXPECT_TRUE(changeFor(path("list"), "b.ics"));
}
