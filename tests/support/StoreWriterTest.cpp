/*
 * Tests a writer that puts whole documents into one file from the global thread pool. save only
 * queues a document, so its outcome shows later in hasUnsavedDocument and in the file, while
 * saveNow reports success at once. Most checks of a queued save therefore follow waitForWrites.
 * The exception is the destructor test, where leaving the scope has to be enough.
 */
#include "ManualScheduler.h"
#include "StoreWriter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {
// Drains the whole global pool, which is where a queued save runs; without it the checks would
// race the write.
void waitForWrites()
{
    QThreadPool::globalInstance()->waitForDone();
}
}

TEST(StoreWriter, WritesInTheBackgroundAndTheNewestDocumentWins)
{
    QTemporaryDir dir;
    ManualScheduler time;
    const QString path = dir.filePath(QStringLiteral("store.json"));
    StoreWriter writer(path, time);
    EXPECT_FALSE(writer.loadBytes());
    // Intermediate documents may or may not reach the disk. What counts is that an older one never
    // lands after "200".
    for (int i = 1; i <= 200; ++i)
        writer.save(QByteArray::number(i));
    waitForWrites();
    EXPECT_EQ(TestFiles::readAll(path), QByteArray("200"));
    EXPECT_FALSE(writer.hasUnsavedDocument());
    EXPECT_FALSE(writer.isWriting());
    EXPECT_EQ(TestFiles::modeOf(path), 0600);

    // At quit: written on the spot, after whatever the pool still had.
    writer.save("201");
    // "201" may still be queued or half written here. Draining the pool afterwards gives a late
    // write its chance to replace "202", which the last check would catch.
    ASSERT_TRUE(writer.saveNow("202"));
    waitForWrites();
    EXPECT_EQ(TestFiles::readAll(path), QByteArray("202"));
}

// A store destroyed right after a change leaves no write behind: its owner may remove the
// folder next (a test's temporary folder, a profile being reset).
TEST(StoreWriter, ItsEndWaitsForTheWriteUnderWay)
{
    QTemporaryDir dir;
    ManualScheduler time;
    const QString path = dir.filePath(QStringLiteral("store.json"));
    for (int round = 0; round < 20; ++round) {
        {
            StoreWriter writer(path, time);
            writer.save(QByteArray::number(round));
        }
        // No waitForWrites here: the destructor alone must have finished the write.
        EXPECT_EQ(TestFiles::readAll(path), QByteArray::number(round)) << "round " << round;
        // Without the removal, a later round could start from the file of the one before.
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST(StoreWriter, AFailedWriteStaysUnsavedAndAnUnreadableFileIsSetAside)
{
    QTemporaryDir dir;
    ManualScheduler time;
    // The folder cannot be made while a file holds its name.
    const QString blocker = dir.filePath(QStringLiteral("Halyn"));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    QFile(blocker).open(QIODevice::WriteOnly);
    StoreWriter blocked(blocker + QStringLiteral("/store.json"), time);
    blocked.save("one");
    waitForWrites();
    EXPECT_TRUE(blocked.hasUnsavedDocument());
    EXPECT_FALSE(blocked.saveNow("two"));
    ASSERT_TRUE(QFile::remove(blocker));
    // With the blocker gone the folder can be made, and this success clears the pending state left
    // by "one" and "two".
    ASSERT_TRUE(blocked.saveNow("three"));
    EXPECT_FALSE(blocked.hasUnsavedDocument());
    EXPECT_EQ(TestFiles::readAll(blocker + QStringLiteral("/store.json")), QByteArray("three"));

    const QString path = dir.filePath(QStringLiteral("other.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not what it should be");
    file.close();
    StoreWriter writer(path, time);
    EXPECT_EQ(writer.loadBytes(), QByteArray("not what it should be"));
    // Marking comes before the save, so the old bytes are moved to a new name instead of being
    // overwritten by "[]".
    writer.markUnreadable();
    writer.save("[]");
    waitForWrites();
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("other.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestFiles::readAll(dir.filePath(aside.front())), QByteArray("not what it should be"));
    EXPECT_EQ(TestFiles::readAll(path), QByteArray("[]"));
}
