/*
 * Tests how quick notes are decoded, edited and saved to a JSON file. A change marks the store
 * dirty and starts a short timer; when it fires, or at flush(), the notes are written on the
 * global thread pool. Tests therefore advance the manual clock to trigger a save and wait for the
 * pool before looking at the disk. Much of the weight lies on files that must not be lost: an
 * unreadable one is set aside before the first write, and a failed save leaves the old one whole.
 */
#include "Log.h"
#include "ManualScheduler.h"
#include "QuickNotesStore.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {
// A complete file with one note, used both as input and as the exact bytes that must still be
// there when nothing was to be written.
const QByteArray oneNote =
    R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"hi","category":"Work","updatedAt":10.5}])";

class QuickNotesStoreTest : public testing::Test {
protected:
    QString path() const { return dir.filePath("notes.json"); }
    void write(const QByteArray &bytes)
    {
        QFile file(path());
        // In a helper a failed ASSERT leaves only the helper; the test goes on with the file
        // unwritten.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Pool writes go into the temporary folder, so they have to end before the members, and the
    // folder with them, are destroyed.
    ~QuickNotesStoreTest() override { QThreadPool::globalInstance()->waitForDone(); }
    // What is on disk once the writes handed to the pool are done.
    QByteArray read() const
    {
        // Waits only for writes already handed over. A save whose timer has not fired is not
        // forced, which lets tests check that the file is still the old one.
        QThreadPool::globalInstance()->waitForDone();
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Lists the copies kept of unreadable files, told by the suffix after "notes.json".
    QStringList setAside() const { return QDir(dir.path()).entryList({"notes.json.unreadable-*"}); }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    QuickNotesStore store{scheduler, scheduler, path()};
};
}

TEST(QuickNotesDecoding, Cases)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int notes; // -1: undecodable
    };
    // Only the category is optional: missing or not a text, the note still counts. A missing id or
    // updatedAt, or a text that is a number, makes decode() return nothing, which differs from the
    // empty list that "[]" gives.
    const Case cases[] = {
        {"one note", oneNote, 1},
        {"empty array", "[]", 0},
        {"category missing", R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"t","updatedAt":1}])", 1},
        {"category not text",
         R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"t","category":3,"updatedAt":1}])", 1},
        {"no updatedAt", R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"t","category":"A"}])", -1},
        {"no id", R"([{"text":"t","updatedAt":1}])", -1},
        {"text not a string", R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":1,"updatedAt":1}])", -1},
        {"not an array", R"({"id":1})", -1},
        {"not JSON", "notes", -1},
    };
    for (const auto &c : cases) {
        const auto notes = QuickNotesStore::decode(c.bytes);
        if (c.notes < 0) {
            EXPECT_FALSE(notes) << c.name;
            continue;
        }
        ASSERT_TRUE(notes) << c.name;
        EXPECT_EQ(notes->size(), c.notes) << c.name;
    }
    // Index 2 is the "category missing" case, so new cases must be added after it or this number
    // changed.
    EXPECT_EQ(QuickNotesStore::decode(cases[2].bytes)->first().category, "General");
    const auto note = QuickNotesStore::decode(oneNote)->first();
    // Times are stored as seconds since the start of 2001 in UTC, so 10.5 means 00:00:10.500 on
    // that day.
    EXPECT_EQ(note.updatedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10, 500), Qt::UTC));
    const QByteArray encoded = QuickNotesStore::encode({note});
    EXPECT_EQ(QuickNotesStore::decode(encoded)->first(), note);
    // QUuid prints lower case with braces by default; the file keeps upper case without them.
    EXPECT_TRUE(encoded.contains(R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF")"));
    EXPECT_TRUE(encoded.contains(R"("updatedAt":10.5)")); // seconds since 2001, compact
}

TEST_F(QuickNotesStoreTest, AnUndecodableFileStartsEmptyAndIsSetAsideBeforeTheFirstWrite)
{
    // Valid JSON, but the note has no updatedAt, so the whole file counts as undecodable.
    const QByteArray bad = R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"t"}])";
    write(bad);
    store.start();
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.categories(), QStringList({"General"}));
    store.flush();
    EXPECT_EQ(read(), bad); // nothing pending: untouched

    store.add("new", "General");
    scheduler.advance(0.4);
    QThreadPool::globalInstance()->waitForDone();
    // The save did two things: the old bytes moved to a file of their own, and notes.json now
    // holds just the new note.
    ASSERT_EQ(setAside().size(), 1);
    QFile aside(dir.filePath(setAside().first()));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bad);
    EXPECT_EQ(QuickNotesStore::decode(read())->size(), 1);
}

TEST_F(QuickNotesStoreTest, EditsCoalesceIntoOneWrite)
{
    write(oneNote);
    store.start();
    const QUuid id = store.notes().first().id;
    store.update(id, "a");
    scheduler.advance(0.3);
    // Starts the 0.4 s delay again. Counted from the first edit the save would come at 0.4 s, but
    // at 0.69 s the file is still the old one, and the write comes at 0.7 s.
    store.update(id, "ab");
    const QDateTime edited = scheduler.now();
    scheduler.advance(0.39);
    EXPECT_EQ(read(), oneNote);
    scheduler.advance(0.01);
    EXPECT_EQ(QuickNotesStore::decode(read())->first().text, "ab");
    // The stored time is that of the last edit, not the later moment of writing.
    EXPECT_EQ(QuickNotesStore::decode(read())->first().updatedAt, edited);
    EXPECT_FALSE(store.hasPendingSave());
}

TEST_F(QuickNotesStoreTest, UnknownIdChangesNothingAndWritesNothing)
{
    write(oneNote);
    store.start();
    store.update(QUuid::createUuid(), "x");
    store.setCategory(QUuid::createUuid(), "x");
    EXPECT_FALSE(store.hasPendingSave());
    // Well past the save delay, so a write started by mistake would have happened by now.
    scheduler.advance(1);
    EXPECT_EQ(read(), oneNote);
}

TEST_F(QuickNotesStoreTest, CategoriesAndPlaces)
{
    store.start();
    // Each new note goes in front, which leaves the order "first", "i", "w2", "w". That is why
    // this note is at index 3 below and the third at index 1.
    const QUuid work = store.add("w", "Work");
    store.add("w2", "work");
    const QUuid third = store.add("i", "Ideas");
    store.add("first", "Ideas");
    // Categories are told apart by case, and "General" is listed although no note uses it.
    EXPECT_EQ(store.categories(), QStringList({"General", "Ideas", "Work", "work"}));
    EXPECT_EQ(store.notes().first().text, "first");

    scheduler.advance(5);
    // An edit renews the time but leaves the note in its place; it does not move to the front.
    store.update(work, "edited");
    EXPECT_EQ(store.notes()[3].text, "edited");
    EXPECT_EQ(store.notes()[3].updatedAt, scheduler.now());
    store.setCategory(third, "Work");
    EXPECT_EQ(store.notes()[1].category, "Work");

    // Takes "w" and the moved "i" with it, but not "w2", whose category is "work". "Ideas" stays
    // because "first" is still in it.
    store.deleteCategory("Work");
    EXPECT_EQ(store.categories(), QStringList({"General", "Ideas", "work"}));
    EXPECT_EQ(store.count(), 2);
}

TEST_F(QuickNotesStoreTest, QuitWritesOnlyAPendingSave)
{
    write(oneNote);
    store.start();
    store.flush();
    EXPECT_EQ(read(), oneNote);

    store.add("late", "General");
    // Still within the save delay, so the flush has to write the note itself and cancel the timer,
    // leaving nothing pending.
    scheduler.advance(0.1);
    store.flush();
    EXPECT_EQ(QuickNotesStore::decode(read())->size(), 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(QuickNotesStoreTest, QuitBeforeLoadingLeavesTheFile)
{
    write("whatever is there");
    // The store was not started, so it knows nothing of the file's content. Writing its empty list
    // or setting the file aside here would lose the user's notes.
    store.flush();
    EXPECT_EQ(read(), "whatever is there");
    EXPECT_TRUE(setAside().isEmpty());
}

// A failed write (a full disk) keeps the notes dirty: it is said once per cause, tried again
// at the next change and at quit, and the old file stays whole meanwhile.
TEST_F(QuickNotesStoreTest, AFailedSaveIsLoggedAndRetriedAtTheNextChangeAndAtQuit)
{
    write(oneNote);
    store.start();
    QStringList logged;
    // The sink refers to a local list, so it has to be taken out again before the test ends.
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    {
        // A limit too small for the encoded notes, in force until the end of the block.
        TestFiles::FileSizeLimit full(16);
        store.add("first", "General");
        scheduler.advance(QuickNotesStore::saveDelay);
        EXPECT_EQ(read(), oneNote);
        EXPECT_TRUE(store.hasUnsavedChanges());
        store.flush(); // quit while the disk is still full: tried, still dirty, not said again
        EXPECT_EQ(read(), oneNote);
    }
    // Two saves failed, one on the timer and one at the flush, but with the same cause, so there
    // is one line.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0], "Halyn: saving " + path() + " failed: File too large");

    store.add("second", "General"); // room again: the next change writes both
    scheduler.advance(QuickNotesStore::saveDelay);
    // "hi" from the file, "first" from the failed save and "second": the failed note was kept in
    // memory and written along.
    EXPECT_EQ(QuickNotesStore::decode(read())->size(), 3);
    EXPECT_FALSE(store.hasUnsavedChanges());

    {
        TestFiles::FileSizeLimit full(16);
        store.add("third", "General");
        scheduler.advance(QuickNotesStore::saveDelay);
        // Without this wait the pool might get to the write after the limit is lifted, and the
        // save would succeed.
        QThreadPool::globalInstance()->waitForDone(); // written while the disk is full
    }
    EXPECT_TRUE(store.hasUnsavedChanges());
    store.flush(); // no timer pending any more, but the change is not on disk
    Log::setSinkForTesting({});
    EXPECT_EQ(QuickNotesStore::decode(read())->size(), 4);
    EXPECT_FALSE(store.hasUnsavedChanges());
    // The same cause is logged a second time because a save succeeded in between.
    EXPECT_EQ(logged.size(), 2);
}
