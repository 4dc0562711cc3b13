#include "InotifyFolderWatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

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
    QObject user;
    ::InotifyFolderWatcher watcher;
};

TEST_F(InotifyFolderWatcher, ReportsTheKindsAskedForWithTheEntrysName)
{
    ASSERT_TRUE(watcher.watch(dir.path(), Change::created | Change::written | Change::removed, &user));
    EXPECT_TRUE(watcher.isWatching(dir.path(), &user));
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
    ASSERT_TRUE(watcher.watch(gone, Change::created, &user));
    ASSERT_TRUE(watcher.watch(dir.path(), Change::created, &user));
    EXPECT_FALSE(watcher.watch(dir.filePath("missing"), Change::created, &user));

    QSignalSpy goneSpy(&watcher, &FolderWatcher::folderGone);
    QDir(gone).removeRecursively();
    ASSERT_TRUE(QTest::qWaitFor([&] { return goneSpy.count() == 1; }, kEventWaitMs));
    EXPECT_EQ(goneSpy.at(0).at(0).toString(), gone);
    EXPECT_FALSE(watcher.isWatching(gone, &user));

    watcher.unwatch(dir.path(), &user);
    EXPECT_FALSE(watcher.isWatching(dir.path(), &user));
    QSignalSpy changes(&watcher, &FolderWatcher::changed);
    writeFile(dir.filePath("late.txt"), "z");
    // A watched marker proves the loop ran past the unwatched folder's would-be event.
    QTemporaryDir marker;
    ASSERT_TRUE(watcher.watch(marker.path(), Change::created, &user));
    writeFile(marker.filePath("m"), "m");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() > 0; }, kEventWaitMs));
    for (const auto &args : changes)
        EXPECT_EQ(args.at(0).value<FolderWatcher::Event>().folder, marker.path());
}

// One kernel watch serves every user of a folder: each keeps what it asked for until it lets
// go (unwatching, or being destroyed), whatever the others ask or drop, and hears the folder
// under the name it gave.
TEST_F(InotifyFolderWatcher, EachUserOfAFolderKeepsItsInterestUntilItLetsGo)
{
    QObject downloads;
    QObject agent;
    ASSERT_TRUE(watcher.watch(dir.path(), Change::created | Change::written, &downloads));
    // Asking for less does not take the other's kinds away.
    ASSERT_TRUE(watcher.watch(dir.path(), Change::created, &agent));
    writeFile(dir.filePath("a.iso"), "x");
    EXPECT_TRUE(has(collectUntil([](const auto &e) { return e.name == "a.iso" && (e.what & Change::written); }),
                    "a.iso", Change::written));

    // One letting go leaves the other watching.
    watcher.unwatch(dir.path(), &agent);
    EXPECT_FALSE(watcher.isWatching(dir.path(), &agent));
    EXPECT_TRUE(watcher.isWatching(dir.path(), &downloads));
    QDir(dir.path()).mkdir("Downloads");
    EXPECT_TRUE(has(collectUntil([](const auto &e) { return e.name == "Downloads"; }), "Downloads", Change::created));

    // The other way round: what only the one gone asked for is no longer reported.
    ASSERT_TRUE(watcher.watch(dir.path(), Change::created, &agent));
    watcher.unwatch(dir.path(), &downloads);
    writeFile(dir.filePath("b.txt"), "y");
    QDir(dir.path()).mkdir("end");
    const auto events = collectUntil([](const auto &e) { return e.name == "end"; });
    EXPECT_TRUE(has(events, "b.txt", Change::created));
    for (const auto &e : events)
        EXPECT_EQ(e.what, Changes(Change::created)) << e.name.toStdString();

    // A user destroyed lets go of everything it watched.
    QTemporaryDir other;
    auto passing = std::make_unique<QObject>();
    ASSERT_TRUE(watcher.watch(other.path(), Change::created, passing.get()));
    passing.reset();
    writeFile(other.filePath("late.txt"), "z");
    QDir(dir.path()).mkdir("marker");
    for (const auto &e : collectUntil([](const auto &e) { return e.name == "marker"; }))
        EXPECT_EQ(e.folder, dir.path()) << e.name.toStdString();

    // A folder named two ways is heard under each user's name for it.
    const QString link = other.filePath("link");
    ASSERT_TRUE(QFile::link(dir.path(), link));
    ASSERT_TRUE(watcher.watch(link, Change::created, &downloads));
    writeFile(dir.filePath("c.txt"), "w");
    QStringList heardIn;
    collectUntil([&](const auto &e) {
        if (e.name == "c.txt")
            heardIn << e.folder;
        return heardIn.size() == 2;
    });
    QStringList names{dir.path(), link};
    names.sort();
    heardIn.sort();
    EXPECT_EQ(heardIn, names);
}

// A link and the folder it leads to are one kernel watch. A user holding both names keeps the
// folder under the one it still holds when it lets go of the other (a linked list removed from
// a folder of lists, a link to that folder itself), and watching a link again after it was
// pointed elsewhere moves only that name.
TEST_F(InotifyFolderWatcher, OneUserKeepsEachNameOfAFolderUntilItLetsGoOfThatName)
{
    QTemporaryDir other;
    QTemporaryDir third;
    const QString link = other.filePath("link");
    ASSERT_TRUE(QFile::link(dir.path(), link));
    ASSERT_TRUE(watcher.watch(dir.path(), Change::created, &user));
    ASSERT_TRUE(watcher.watch(link, Change::created, &user));
    watcher.unwatch(link, &user);
    EXPECT_FALSE(watcher.isWatching(link, &user));
    EXPECT_TRUE(watcher.isWatching(dir.path(), &user));
    writeFile(dir.filePath("a.txt"), "x");
    for (const auto &e : collectUntil([](const auto &e) { return e.name == "a.txt"; }))
        EXPECT_EQ(e.folder, dir.path()) << e.name.toStdString();

    // Pointed elsewhere, as a sync tool replaces a link: renamed over it.
    ASSERT_TRUE(watcher.watch(link, Change::created, &user));
    ASSERT_TRUE(QFile::link(third.path(), other.filePath("next")));
    ASSERT_EQ(::rename(qPrintable(other.filePath("next")), qPrintable(link)), 0);
    ASSERT_TRUE(watcher.watch(link, Change::created, &user));
    writeFile(dir.filePath("b.txt"), "y");
    writeFile(third.filePath("c.txt"), "z");
    QStringList heard;
    collectUntil([&](const auto &e) {
        heard << e.folder + "|" + e.name;
        return e.name == "c.txt";
    });
    EXPECT_EQ(heard, (QStringList{dir.path() + "|b.txt", link + "|c.txt"}));

    // Letting go of the folder leaves the link's new one.
    watcher.unwatch(dir.path(), &user);
    writeFile(dir.filePath("d.txt"), "w");
    writeFile(third.filePath("e.txt"), "v");
    heard.clear();
    collectUntil([&](const auto &e) {
        heard << e.folder + "|" + e.name;
        return e.name == "e.txt";
    });
    EXPECT_EQ(heard, QStringList{link + "|e.txt"});
}
}
