/*
 * Exercises whole-file writes and the JSON store built on them, against real files in temporary
 * folders. The AtomicFile tests look at contents, modes and leftovers after writes that succeed,
 * fail or are refused. The JsonStoreFile tests follow one cycle: loadJson finds a document,
 * nothing, or a file it cannot use; that last state, which markUnreadable can also set, lasts
 * until a save moves the old file aside and writes the new one. Folder listings are counted at the
 * end to catch stray files.
 */
#include "AtomicFile.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
using TestFiles::FileSizeLimit;
using TestFiles::modeOf;
using TestFiles::readAll;
}

TEST(AtomicFile, NewFilesAndFoldersArePrivateAndExistingModesAreKept)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a/b/store.json";
    ASSERT_TRUE(AtomicFile::write(path, "one"));
    EXPECT_EQ(readAll(path), "one");
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(dir.path() + "/a"), 0700);
    EXPECT_EQ(modeOf(dir.path() + "/a/b"), 0700);

    // 0755 differs from the 0600 a new file gets, so a rewrite that put a fresh file in place
    // without carrying the mode over would fail below.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    ASSERT_TRUE(AtomicFile::write(path, "two"));
    EXPECT_EQ(readAll(path), "two");
    EXPECT_EQ(modeOf(path), 0755); // an executable hook script stays executable
    // Hidden entries are listed as well, so a temporary with a leading dot would be counted.
    EXPECT_EQ(QDir(dir.path() + "/a/b").entryList(QDir::Files | QDir::Hidden).size(), 1); // no leftovers
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    blocker.close();
    QString error;
    // The parent of this path is a regular file, so no folder can be made there and the write
    // fails before it has anywhere to put its data.
    EXPECT_FALSE(AtomicFile::write(dir.path() + "/file/inside.json", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(dir.path() + "/file"), "keep");
}

// Qt's QSaveFile kept writes under 16 KiB in its buffer and renamed the cut-off file into place
// when the flush failed, reporting success: a full disk emptied small store files.
TEST(AtomicFile, AWriteCutShortByAFullDiskKeepsTheOldFileByteForByteAndFails)
{
    const QByteArray old = R"({"kept":"the old document"})";
    // Every size passes the 4096-byte limit set below: 4097 by a single byte, 5000 while still
    // under 16 KiB, and 204800 far beyond both.
    const struct {
        const char *name;
        qsizetype newSize;
    } cases[] = {{"fits Qt's buffer", 5000}, {"larger than it", 200 * 1024}, {"first block", 4096 + 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + "/shelf.json";
        ASSERT_TRUE(AtomicFile::write(path, old));
        QString error;
        JsonStoreFile store(path);
        bool saved = true;
        {
            // The limit stands in for the full disk and lasts for this block only, so the save at
            // the end of the loop runs without it. Its error is EFBIG, which is why that text is
            // expected.
            FileSizeLimit limit(4096);
            saved = store.save(QByteArray(c.newSize, 'x'), &error);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, QString::fromLocal8Bit(strerror(EFBIG)));
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"shelf.json"}); // no temporary left
        ASSERT_TRUE(store.save("{}")); // room again: the next save goes through
        EXPECT_EQ(readAll(path), "{}");
    }
}

TEST(AtomicFile, WritesThroughALinkAndRefusesWhatIsNoFile)
{
    QTemporaryDir dir;
    const QString real = dir.path() + "/real.json";
    ASSERT_TRUE(AtomicFile::write(real, "one"));
    ASSERT_TRUE(QFile::link(real, dir.path() + "/link.json"));
    // Renaming a new file onto the link's own name would replace the link and leave the target at
    // "one"; the two checks below rule out both.
    ASSERT_TRUE(AtomicFile::write(dir.path() + "/link.json", "two"));
    EXPECT_EQ(readAll(real), "two");
    EXPECT_TRUE(QFileInfo(dir.path() + "/link.json").isSymLink());

    const QString fifo = dir.path() + "/fifo.json";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString error;
    // Opening a FIFO for writing can block until a reader comes, so it has to be refused rather
    // than waited on.
    EXPECT_FALSE(AtomicFile::write(fifo, "x", &error));
    EXPECT_EQ(error, "not a regular file");
}

TEST(JsonStoreFile, MissingFileIsNotUnreadableAndSavesPlainly)
{
    QTemporaryDir dir;
    JsonStoreFile file(dir.path() + "/store.json");
    // loadJson gives nullopt for a missing file and for a broken one alike; isUnreadable tells
    // them apart, and only the broken one is set aside.
    EXPECT_EQ(file.loadJson(), std::nullopt);
    EXPECT_FALSE(file.isUnreadable());
    ASSERT_TRUE(file.saveJson(QJsonDocument(QJsonObject{{"a", 1}})));
    EXPECT_EQ(readAll(file.path()), R"({"a":1})");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// Qt drops a U+FEFF that begins a key when it writes; after the first save the file must stay
// the same bytes, or every later save would rewrite a document nobody changed.
TEST(JsonStoreFile, ADocumentWithAByteOrderMarkInAKeyIsStableAfterItsFirstSave)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/store.json";
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(QByteArray::fromBase64("77u/eyLvu786MXYiOjF9")); // BOM {"<BOM>:1v":1}
    raw.close();

    QByteArray first;
    // Each round opens a new store, so the second loads what the first saved and must write the
    // same bytes again.
    for (int round = 0; round < 2; ++round) {
        JsonStoreFile file(path);
        const auto document = file.loadJson();
        ASSERT_TRUE(document && document->isObject()) << round;
        ASSERT_TRUE(file.saveJson(*document));
        if (round == 0)
            first = readAll(path);
        else
            EXPECT_EQ(readAll(path), first);
    }
    EXPECT_EQ(first, R"({":1v":1})");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(JsonStoreFile, UnreadableFilesAreSetAsideUnderTheirLocalTimeNameOnceEach)
{
    QTemporaryDir dir;
    ManualScheduler clock;
    // The moment is given in local time and converted, so the expected name ends in 080910
    // whatever time zone the test runs in.
    clock.setNow(QDateTime(QDate(2026, 5, 7), QTime(8, 9, 10), Qt::LocalTime).toUTC());
    const QString path = dir.path() + "/clipboard.json";
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("broken " + QByteArray::number(round));
        f.close();
        JsonStoreFile store(path, clock);
        ASSERT_EQ(store.loadJson(), std::nullopt);
        EXPECT_TRUE(store.isUnreadable());
        ASSERT_TRUE(store.save("{}"));
        EXPECT_FALSE(store.isUnreadable());
        // The first save cleared the unreadable state, so this one replaces the store file without
        // setting another aside.
        ASSERT_TRUE(store.save("{\"b\":2}"));
        // The clock stands still, so all three rounds want the same name: the first gets it bare,
        // the next two get -2 and -3.
        const QString expected =
            path + ".unreadable-20260507-080910" + (round == 1 ? QString() : "-" + QString::number(round));
        EXPECT_EQ(readAll(expected), "broken " + QByteArray::number(round));
    }
    // Three files set aside and the current store.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(JsonStoreFile, DecodingFailuresOfTheCallerAlsoSetTheFileAside)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/store.json";
    ASSERT_TRUE(AtomicFile::write(path, R"({"version": 99})"));
    JsonStoreFile store(path);
    ASSERT_TRUE(store.loadJson().has_value());
    // Marking moves nothing by itself; the file is set aside by the save that follows.
    store.markUnreadable(); // valid JSON, but not a shape this version knows
    ASSERT_TRUE(store.save("{}"));
    EXPECT_EQ(QDir(dir.path()).entryList({"store.json.unreadable-*"}, QDir::Files).size(), 1);
}

TEST(AtomicFile, WriteNewNeverReplacesAFileAndLeavesNoPartialBehind)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Pictures/one.png";
    ASSERT_TRUE(AtomicFile::writeNew(path, "first"));
    EXPECT_EQ(readAll(path), "first");
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(dir.path() + "/Pictures"), 0700);
    QString error;
    // The name is taken, so the call fails and the first content stays, unlike write, which
    // replaces it.
    EXPECT_FALSE(AtomicFile::writeNew(path, "second", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "first");
    EXPECT_EQ(QDir(dir.path() + "/Pictures").entryList(QDir::Files | QDir::Hidden), QStringList{"one.png"});
    EXPECT_TRUE(AtomicFile::syncToDisk(path));
    EXPECT_FALSE(AtomicFile::syncToDisk(dir.path() + "/Pictures/gone.png"));
}

// A file that is not used says why as soon as it is loaded, and again when it is set aside.
TEST(JsonStoreFile, AnUnusableFileSaysWhyAtLoadAndIsSetAsideAtTheNextSave)
{
    enum Make { bytes, fifo, oversized };
    const struct {
        const char *name;
        Make make;
        QByteArray content;
        bool callerRejects;
        // What both log lines must give in brackets. The cut text is five bytes long, so its error
        // lies at byte 5, where the input ends.
        QString reason;
    } cases[] = {
        {"cut JSON", bytes, R"({"a":)", false, "not JSON at byte 5"},
        {"JSON of the wrong shape", bytes, "[1,2]", true, "wrong type"},
        {"a FIFO, never waited on", fifo, {}, false, "unreadable: not a regular file"},
        {"over the size cap",
         oversized,
         {},
         false,
         QString("unreadable: larger than %1 bytes").arg(JsonStoreFile::sizeLimit)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + "/notes.json";
        switch (c.make) {
        case bytes:
            ASSERT_TRUE(AtomicFile::write(path, c.content));
            break;
        case fifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case oversized: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // One byte past the cap is enough to be refused.
            ASSERT_TRUE(f.resize(JsonStoreFile::sizeLimit + 1)); // sparse: costs no disk
            break;
        }
        }
        QStringList logged;
        Log::setSinkForTesting([&](const QString &line) { logged << line; });
        JsonStoreFile store(path);
        const auto document = store.loadJson();
        // Only the wrong-shape case gets here with a document; in the others loadJson has already
        // marked the file itself.
        if (c.callerRejects && document)
            store.markUnreadable();
        EXPECT_TRUE(store.isUnreadable());
        // One line so far, whether the load or the caller's mark caused it; the save adds the
        // second.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0],
                  "Halyn: " + path + " cannot be used (" + c.reason + "); it is set aside before the next save");
        ASSERT_TRUE(store.save("{}"));
        Log::setSinkForTesting({});
        ASSERT_EQ(logged.size(), 2);
        EXPECT_TRUE(logged[1].startsWith("Halyn: unreadable file set aside as " + path + ".unreadable-"));
        EXPECT_TRUE(logged[1].endsWith("(" + c.reason + ")"));
        EXPECT_EQ(readAll(path), "{}");
        // The new store and the file set aside. QDir::System is needed for the FIFO, which
        // QDir::Files alone would not list.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
    }
}
