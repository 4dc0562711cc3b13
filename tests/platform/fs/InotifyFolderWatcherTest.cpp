#include "InotifyFolderWatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Waits for the kernel's events to reach the main loop, never a fixed sleep.
constexpr int kEventWaitMs = 5000;
using Change = FolderWatcher::Change;
using Changes = FolderWatcher::Changes;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

namespace inotifyfolderwatcher_tests {
class InotifyFolderWatcher : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Every event until `done` holds for one of them.
    QList<FolderWatcher::Event> collectUntil(std::function<bool(const FolderWatcher::Event &)> done)
    {
        QList<FolderWatcher::Event> events;
        bool finished = false;
        auto c = QObject::connect(&watcher, &FolderWatcher::changed, [&](const FolderWatcher::Event &e) {
            events << e;
            finished = finished || done(e);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, kEventWaitMs));
        QObject::disconnect(c);
        return events;
    }
    static bool has(const QList<FolderWatcher::Event> &events, const QString &name, Changes what)
    {
        return std::any_of(events.begin(), events.end(),
                           [&](const auto &e) { return e.name == name && e.what == what; });
    }

    QTemporaryDir dir;
    ::InotifyFolderWatcher watcher;
};

TEST_F(InotifyFolderWatcher, ReportsTheKindsAskedForWithTheEntrysName)
{
    ASSERT_TRUE(watcher.watch(dir.path(), Change::created | Change::written | Change::removed));
    EXPECT_TRUE(watcher.isWatching(dir.path()));
    QTemporaryDir other;

    writeFile(dir.filePath("a.png"), "x");
    QDir(dir.path()).mkdir("sub");
    writeFile(other.filePath("whole.png"), "y");
    QFile::rename(other.filePath("whole.png"), dir.filePath("whole.png"));
    QFile::remove(dir.filePath("a.png"));
    const auto events = collectUntil([](const auto &e) { return e.name == "a.png" && (e.what & Change::removed); });

    EXPECT_TRUE(has(events, "a.png", Change::created));
    EXPECT_TRUE(has(events, "a.png", Change::written));
    // A file moved in arrives complete in one event.
    EXPECT_TRUE(has(events, "whole.png", Change::created | Change::written));
    EXPECT_TRUE(has(events, "a.png", Change::removed));
    const auto sub = std::find_if(events.begin(), events.end(), [](const auto &e) { return e.name == "sub"; });
    ASSERT_NE(sub, events.end());
    EXPECT_TRUE(sub->isFolder);
    EXPECT_EQ(sub->folder, dir.path());
    // Nothing but the kinds asked for: no per-write modifications.
    for (const auto &e : events)
        EXPECT_FALSE(e.what & Change::modified) << e.name.toStdString();
}

TEST_F(InotifyFolderWatcher, AFolderRemovedOrUnwatchedReportsNoMore)
{
    QDir(dir.path()).mkdir("gone");
    const QString gone = dir.filePath("gone");
    ASSERT_TRUE(watcher.watch(gone, Change::created));
    ASSERT_TRUE(watcher.watch(dir.path(), Change::created));
    EXPECT_FALSE(watcher.watch(dir.filePath("missing"), Change::created));

    QSignalSpy goneSpy(&watcher, &FolderWatcher::folderGone);
    QDir(gone).removeRecursively();
    ASSERT_TRUE(QTest::qWaitFor([&] { return goneSpy.count() == 1; }, kEventWaitMs));
    EXPECT_EQ(goneSpy.at(0).at(0).toString(), gone);
    EXPECT_FALSE(watcher.isWatching(gone));

    watcher.unwatch(dir.path());
    EXPECT_FALSE(watcher.isWatching(dir.path()));
    QSignalSpy changes(&watcher, &FolderWatcher::changed);
    writeFile(dir.filePath("late.txt"), "z");
    // A watched marker proves the loop ran past the unwatched folder's would-be event.
    QTemporaryDir marker;
    ASSERT_TRUE(watcher.watch(marker.path(), Change::created));
    writeFile(marker.filePath("m"), "m");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() > 0; }, kEventWaitMs));
    for (const auto &args : changes)
        EXPECT_EQ(args.at(0).value<FolderWatcher::Event>().folder, marker.path());
}
}
