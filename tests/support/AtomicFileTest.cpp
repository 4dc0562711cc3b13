#include "AtomicFile.h"
#include "ManualScheduler.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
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

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    ASSERT_TRUE(AtomicFile::write(path, "two"));
    EXPECT_EQ(readAll(path), "two");
    EXPECT_EQ(modeOf(path), 0755); // an executable hook script stays executable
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
    EXPECT_FALSE(AtomicFile::write(dir.path() + "/file/inside.json", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(dir.path() + "/file"), "keep");
}

TEST(JsonStoreFile, MissingFileIsNotUnreadableAndSavesPlainly)
{
    QTemporaryDir dir;
    JsonStoreFile file(dir.path() + "/store.json");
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
        ASSERT_TRUE(store.save("{\"b\":2}"));
        const QString expected = path + ".unreadable-20260507-080910" + (round == 1 ? QString() : "-" + QString::number(round));
        EXPECT_EQ(readAll(expected), "broken " + QByteArray::number(round));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(JsonStoreFile, DecodingFailuresOfTheCallerAlsoSetTheFileAside)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/store.json";
    ASSERT_TRUE(AtomicFile::write(path, R"({"version": 99})"));
    JsonStoreFile store(path);
    ASSERT_TRUE(store.loadJson().has_value());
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
    EXPECT_FALSE(AtomicFile::writeNew(path, "second", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "first");
    EXPECT_EQ(QDir(dir.path() + "/Pictures").entryList(QDir::Files | QDir::Hidden), QStringList{"one.png"});
    EXPECT_TRUE(AtomicFile::syncToDisk(path));
    EXPECT_FALSE(AtomicFile::syncToDisk(dir.path() + "/Pictures/gone.png"));
}
