#include "ManualScheduler.h"
#include "VdirWatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class VdirWatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkdir("list");
        ASSERT_TRUE(watcher.start());
    }
    // Waits (for the kernel's events, not for time) until the watcher has scheduled its signal.
    bool eventArrives() { return QTest::qWaitFor([this] { return scheduler.pendingCount() > 0; }, 5000); }
    void write(const QString &name, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(mode));
        file.write(bytes);
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    VdirWatcher watcher{dir.path(), scheduler};
    QSignalSpy spy{&watcher, &VdirWatcher::changed};
};
}

TEST_F(VdirWatcherTest, ABurstBecomesOneSignalHalfASecondLater)
{
    write("list/a.ics", "a");
    write("list/b.ics", "b");
    ASSERT_TRUE(eventArrives());
    scheduler.advance(0.49);
    EXPECT_EQ(spy.count(), 0);
    scheduler.advance(0.01);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(VdirWatcherTest, SeesInPlaceRewritesAndNewLists)
{
    write("list/a.ics", "a");
    ASSERT_TRUE(eventArrives());
    scheduler.advance(0.5);

    write("list/a.ics", "rewritten", QIODevice::ReadWrite); // same inode, same folder entry
    ASSERT_TRUE(eventArrives());
    scheduler.advance(0.5);
    EXPECT_EQ(spy.count(), 2);

    QDir(dir.path()).mkdir("new");
    ASSERT_TRUE(eventArrives());
    scheduler.advance(0.5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return watcher.watchedFolderCount() == 3; }, 5000));
    write("new/x.ics", "x");
    ASSERT_TRUE(eventArrives());
    scheduler.advance(0.5);
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(VdirWatcherTest, StopsCleanly)
{
    EXPECT_TRUE(watcher.start()); // idempotent
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
    watcher.stop();
    write("list/a.ics", "a");
    QCoreApplication::processEvents();
    EXPECT_EQ(scheduler.pendingCount(), 0);
}
