#include "FakeFolderWatcher.h"
#include "ManualScheduler.h"
#include "VdirWatcher.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    VdirWatcher watcher{dir.path(), folders, scheduler};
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
