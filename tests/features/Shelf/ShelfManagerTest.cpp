/*
 * Checks how a shelf of files is filled, trimmed, saved, reloaded and copied, using real files in
 * a temporary folder while thumbnails and time are driven by hand. A test that starts from stored
 * entries writes shelf.json before calling loaded(), since that is when the file is read.
 * Deletions and timed saves finish in the background, so settle() comes before looking at the
 * disk, and a save first needs time.advance() to run its delay out. Path ownership and the JSON
 * codec are tested without a shelf.
 */
#include "ShelfFiles.h"
#include "ShelfFixture.h"
#include "ShelfItem.h"
#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shelfmanager_tests {
// Takes the name of the class under test and so hides it inside this namespace. The real one has
// to be written ::ShelfManager here, as for saveDelay below.
class ShelfManager : public ShelfFixture {};

TEST_F(ShelfManager, AddsNewestFirstAndMovesARepeatToTheFront)
{
    auto &s = loaded();
    const QString a = outside("a.txt"), b = outside("b.txt"), c = outside("c.txt");
    // Files go to the front one by one in the order given, so c ends up first while request 0 is
    // still for a. Thumbnail requests are numbered by when they were made, not by place on the
    // shelf.
    s.add({a, b, c}, false);
    EXPECT_EQ(names(), (QStringList{"c.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(thumbnailer.requests.size(), 3);
    ASSERT_EQ(thumbnailer.requests[0].path, a) << "requested in the order made";
    EXPECT_EQ(thumbnailer.requests[0].pixels, QSize(192, 144));
    thumbnailer.answer(1, FakeThumbnailer::picture(Qt::red));
    const ShelfItem before = s.items().at(1);

    time.advance(5);
    s.add({b, dir.filePath("missing.txt")}, true);
    EXPECT_EQ(names(), (QStringList{"b.txt", "c.txt", "a.txt"}));
    const ShelfItem after = s.items().first();
    EXPECT_EQ(after.id, before.id);
    EXPECT_FALSE(after.isScreenshot) << "a repeat keeps what it came in as";
    EXPECT_EQ(after.addedAt, before.addedAt.addSecs(5));
    EXPECT_EQ(thumbnailer.requests.size(), 3) << "a repeat keeps its thumbnail";
    EXPECT_TRUE(s.thumbnails().contains(after.id));

    // The same file by another spelling is the same entry.
    s.add({QDir(dir.path()).filePath("elsewhere/./../elsewhere/a.txt")}, false);
    EXPECT_EQ(names(), (QStringList{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(ShelfManager, PastFortyTheOldestLeaveAndOnlyOwnedFilesAreDeleted)
{
    auto &s = loaded();
    QStringList paths;
    // The first five given are pushed out at once: two the shelf owns, three it does not.
    paths << owned("drop0.png") << outside("out1.txt") << owned("drop2.png") << outside("out3.txt")
          << outside("out4.txt");
    // Starting at 5 makes the number in the name equal the index in paths. With 45 files and room
    // for 40, f5 to f44 stay and indexes 0 to 4 leave.
    for (int i = 5; i < 45; ++i)
        paths << outside(QStringLiteral("f%1.txt").arg(i));
    s.add(paths, false);
    ASSERT_EQ(s.count(), 40);
    EXPECT_EQ(names().first(), "f44.txt");
    EXPECT_EQ(names().last(), "f5.txt");
    settle(); // files go on the pool
    EXPECT_FALSE(QFile::exists(paths[0]));
    EXPECT_FALSE(QFile::exists(paths[2]));
    for (int i : {1, 3, 4})
        EXPECT_TRUE(QFile::exists(paths[i])) << i;

    // One more pushes out the oldest, whose thumbnail goes with it.
    for (int i = 0; i < thumbnailer.requests.size(); ++i)
        thumbnailer.answer(i, FakeThumbnailer::picture(Qt::blue));
    const QUuid oldest = s.items().last().id;
    ASSERT_TRUE(s.thumbnails().contains(oldest));
    s.add({outside("newest.txt")}, false);
    EXPECT_EQ(s.count(), 40);
    EXPECT_FALSE(s.thumbnails().contains(oldest));
}

TEST_F(ShelfManager, ALoadKeepsEveryEntryPastFortyAndDeletesNothing)
{
    // 45 entries (as adopted drops or an older version could leave), oldest owned by the shelf.
    QJsonArray entries;
    QStringList paths;
    for (int i = 0; i < 45; ++i) {
        // addedAt falls as i grows, so the five owned files are the oldest entries. Had the load
        // trimmed the list to 40, these are the files it would have deleted, and the checks below
        // would fail.
        paths << (i >= 40 ? owned(QStringLiteral("drop%1.png").arg(i)) : outside(QStringLiteral("f%1.txt").arg(i)));
        entries.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                   {"path", paths.last()},
                                   {"addedAt", 1000.0 - i},
                                   {"isScreenshot", false}});
    }
    file("shelf.json", QJsonDocument(entries).toJson());
    auto &s = loaded();
    EXPECT_EQ(s.count(), 45);
    for (const QString &path : paths)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    // The next addition brings the shelf back to 40, as any addition does.
    s.add({outside("newest.txt")}, false);
    EXPECT_EQ(s.count(), 40);
    EXPECT_EQ(names().first(), "newest.txt");
}

TEST_F(ShelfManager, RemoveAndClearDeleteOnlyFilesNoEntryStillNames)
{
    const QString shared = owned("shared.png");
    const QString mine = owned("mine.png");
    const QString theirs = outside("theirs.txt");
    // Two entries naming one file (as an older file could hold them).
    QJsonArray entries;
    // All four get the same addedAt, so the removals by index below depend on the load keeping the
    // order of the file.
    for (const QString &path : {shared, shared, mine, theirs})
        entries.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                   {"path", path},
                                   {"addedAt", 1000.0},
                                   {"isScreenshot", false}});
    file("shelf.json", QJsonDocument(entries).toJson());
    auto &s = loaded();
    ASSERT_EQ(s.count(), 4);

    // Files go on the pool.
    s.remove(s.items().at(0));
    // Without this wait the next check could pass just because a deletion had not run yet.
    settle();
    EXPECT_TRUE(QFile::exists(shared)) << "the other entry still names it";
    s.remove(s.items().at(0));
    settle();
    EXPECT_FALSE(QFile::exists(shared));
    s.remove(s.items().at(1));
    settle();
    EXPECT_TRUE(QFile::exists(theirs));
    // Removing an entry no longer on the shelf still judges its file.
    const ShelfItem gone{QUuid::createUuid(), owned("stale.png"), {}, false};
    s.remove(gone);
    settle();
    EXPECT_FALSE(QFile::exists(gone.path));

    s.add({outside("kept.txt"), owned("drop.png")}, false);
    s.clear();
    settle();
    EXPECT_EQ(s.count(), 0);
    EXPECT_TRUE(s.thumbnails().isEmpty());
    EXPECT_FALSE(QFile::exists(mine));
    EXPECT_FALSE(QFile::exists(QDir(files.drops).filePath("drop.png")));
    EXPECT_TRUE(QFile::exists(dir.filePath("elsewhere/kept.txt")));
    // Goes past the 0.8 s save delay. An emptied shelf is written as an empty list; its file is
    // not removed.
    time.advance(1);
    settle();
    EXPECT_EQ(TestFiles::readAll(files.shelf), QByteArray("[]"));
}

TEST_F(ShelfManager, OwnershipIsDecidedComponentByComponent)
{
    const QString drops = files.drops;
    QDir().mkpath(dir.filePath("ShelfDropsEvil"));
    // A link in the middle of a path leads outside the drops folder, so deleting through it would
    // reach a file that is not the shelf's. A link as the last component is different, since
    // deleting it takes away the link and leaves the target.
    QFile::link(dir.filePath("elsewhere"), QDir(drops).filePath("linked"));
    const QString target = outside("target.txt");
    QFile::link(target, QDir(drops).filePath("link.txt"));
    // A path need not exist to be owned, as with sub/deeper. The drops folder itself is refused,
    // with or without a slash, and so are relative and empty paths. Dots are refused rather than
    // resolved: ./a.png is turned down even though it names a file inside.
    struct Case {
        QString path;
        bool owned;
    } cases[] = {
        {QDir(drops).filePath("a.png"), true},
        {QDir(drops).filePath("sub/deeper/a.png"), true},
        {drops, false},
        {drops + "/", false},
        {dir.filePath("ShelfDropsEvil/a.png"), false},
        {drops + "/../elsewhere/target.txt", false},
        {drops + "/./a.png", false},
        {QStringLiteral("ShelfDrops/a.png"), false},
        {QDir(drops).filePath("linked/target.txt"), false},
        {QDir(drops).filePath("link.txt"), true},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShelfFiles::isOwned(c.path, drops), c.owned) << qPrintable(c.path);

    // A final link is removed itself, never what it points at.
    EXPECT_TRUE(ShelfFiles::deleteOwned(QDir(drops).filePath("link.txt"), drops));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(ShelfFiles::deleteOwned(QDir(drops).filePath("linked/target.txt"), drops));
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(ShelfManager, LateThumbnailsAreDiscardedAndAnEmptyAnswerLeavesNone)
{
    auto &s = loaded();
    const QString a = outside("a.txt"), b = outside("b.bin"), c = outside("c.bin");
    s.add({a, b, c}, false);
    // Copies, because removing a shifts the rows: c stays at 0 and b at 1, but a is no longer
    // there to read.
    const ShelfItem itemA = s.items().at(2), itemB = s.items().at(1), itemC = s.items().at(0);
    s.remove(itemA);
    // Request 0 was for a, which has left. Keeping the picture would leave it in the map with no
    // entry to remove it with.
    thumbnailer.answer(0, FakeThumbnailer::picture(Qt::red));
    EXPECT_FALSE(s.thumbnails().contains(itemA.id));
    thumbnailer.answer(1, QImage());
    EXPECT_FALSE(s.thumbnails().contains(itemB.id));
    EXPECT_FALSE(s.itemModel()->data(s.itemModel()->index(1), ShelfItemModel::HasThumbnailRole).toBool());
    thumbnailer.answer(2, FakeThumbnailer::picture(Qt::green));
    EXPECT_EQ(s.thumbnails().value(itemC.id).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(s.itemModel()->data(s.itemModel()->index(0), ShelfItemModel::HasThumbnailRole).toBool());
}

TEST_F(ShelfManager, SavesOnce0Point8SecondsAfterTheLastChangeAndOnlyOnceLoaded)
{
    // Flushing a shelf that never loaded leaves its file alone.
    file("shelf.json", "not ours");
    // make() gives a shelf that has not been loaded. If flush wrote its empty list here, the
    // content on disk would be lost before it was read.
    make().flush();
    EXPECT_EQ(TestFiles::readAll(files.shelf), QByteArray("not ours"));
    QFile::remove(files.shelf);

    auto &s = loaded();
    s.add({outside("a.txt")}, false);
    time.advance(0.2);
    s.add({outside("b.txt")}, false);
    time.advance(0.3);
    s.add({dir.filePath("missing")}, false); // changes nothing, still re-arms the save
    // Changes fall at 0, 0.2 and 0.5 s, so the save is due at 1.3 s. This stops at 1.29 s and the
    // next step reaches 1.31 s. Had the last add not re-armed the timer, the save would have come
    // at 1.0 s and the file would exist.
    time.advance(0.79);
    settle();
    EXPECT_FALSE(QFile::exists(files.shelf));
    time.advance(0.02);
    settle();
    const auto decoded = ShelfItemCoding::decodeList(TestFiles::readAll(files.shelf));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->items, s.items());
    EXPECT_EQ(TestFiles::modeOf(files.shelf), 0600);

    // A change just before quitting is written by the flush, not lost.
    s.add({outside("c.txt")}, false);
    // No settle() follows, so flush has to finish the write before it returns. It also takes back
    // the save that the add had armed, which is why nothing is pending.
    s.flush();
    EXPECT_EQ(ShelfItemCoding::decodeList(TestFiles::readAll(files.shelf))->items.size(), 3);
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST_F(ShelfManager, TheCodecKeepsEveryGoodEntry)
{
    // Times are stored as seconds since the start of 2001 in UTC: 1 min 40.5 s after midnight
    // becomes 100.5.
    const QDateTime at = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC);
    const QUuid id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    const QByteArray bytes = ShelfItemCoding::encodeList({{id, "/tmp/a b.png", at, true}});
    // Compared byte for byte, so the format on disk is fixed: compact, keys in alphabetical order,
    // the id in upper case without braces.
    EXPECT_EQ(
        bytes,
        QByteArray(
            R"([{"addedAt":100.5,"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","isScreenshot":true,"path":"/tmp/a b.png"}])"));

    struct Case {
        const char *name;
        QByteArray text;
        // Unset means the whole text is refused. A number means the list was read, with bad
        // entries left out and counted in skipped. In the mixed case one entry is good and four
        // are not: one lacks isScreenshot, one has a malformed id, one has a number as its path,
        // and the last is not an object.
        std::optional<int> kept;
        int skipped = 0;
    } cases[] = {
        {"empty array", "[]", 0},
        {"not JSON", "[{", std::nullopt},
        {"not an array", R"({"id":1})", std::nullopt},
        {"lower-case id, extra key",
         R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","path":"/p","addedAt":1,"isScreenshot":false,"x":1}])", 1},
        {"one bad entry among good ones",
         R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"/p","addedAt":1,"isScreenshot":false},)"
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"/q","addedAt":1},)"
         R"({"id":"braces?","path":"/r","addedAt":1,"isScreenshot":false},)"
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":7,"addedAt":1,"isScreenshot":false},)"
         R"(3])",
         1, 4},
        // Found by the shelf.json fuzz target: a NUL in a path reached the file system calls.
        {"a path that is relative or holds a NUL",
         R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"/p","addedAt":1,"isScreenshot":false},)"
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"p/q","addedAt":1,"isScreenshot":false},)"
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"/p\u0000q","addedAt":1,"isScreenshot":false}])",
         1, 2},
    };
    for (const Case &c : cases) {
        const auto decoded = ShelfItemCoding::decodeList(c.text);
        ASSERT_EQ(decoded.has_value(), c.kept.has_value()) << c.name;
        if (!decoded)
            continue;
        EXPECT_EQ(decoded->items.size(), *c.kept) << c.name;
        EXPECT_EQ(decoded->skipped, c.skipped) << c.name;
    }
    const auto back = ShelfItemCoding::decodeList(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, (QList<ShelfItem>{{id, "/tmp/a b.png", at, true}}));
}

TEST_F(ShelfManager, LoadKeepsWhatItCanReadSetsTheRestAsideAndAdoptsOrphans)
{
    const QString kept = outside("kept.txt");
    const QString orphan = owned("Image 2026-05-01 at 10.00.00.png");
    QFile(orphan).open(QIODevice::Append);
    // Files like this one are deleted by the load, not taken in as orphans.
    const QString partial = owned(".shelf-partial-abc123");
    QJsonArray entries;
    entries.append(QJsonObject{
        {"id", "0F8FAD5B-D9CB-469F-A165-70867728950E"}, {"path", kept}, {"addedAt", 10.0}, {"isScreenshot", true}});
    entries.append(QJsonObject{{"id", "1F8FAD5B-D9CB-469F-A165-70867728950E"},
                               {"path", dir.filePath("gone.txt")},
                               {"addedAt", 9.0},
                               {"isScreenshot", false}});
    // Lacks addedAt and isScreenshot, so it can't be decoded. One such entry is enough for the
    // file to be set aside under another name before the next save replaces it.
    entries.append(QJsonObject{{"id", "2F8FAD5B-D9CB-469F-A165-70867728950E"}, {"path", "/x"}});
    file("shelf.json", QJsonDocument(entries).toJson());

    auto &s = loaded();
    // The orphan is newer than the kept entry, so it comes first.
    EXPECT_EQ(names(), (QStringList{QFileInfo(orphan).fileName(), "kept.txt"}));
    EXPECT_TRUE(s.items().at(1).isScreenshot);
    settle();
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_EQ(thumbnailer.requests.size(), 2);

    // Taking the orphan back is a change: saved, after the unreadable file was set aside.
    time.advance(::ShelfManager::saveDelay);
    settle();
    EXPECT_EQ(ShelfItemCoding::decodeList(TestFiles::readAll(files.shelf))->items.size(), 2);
    const QStringList aside = QDir(dir.path()).entryList({"shelf.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(TestFiles::readAll(dir.filePath(aside[0]))).array(), entries);
}

TEST_F(ShelfManager, CopiesFilesToTheClipboardNewestFirst)
{
    auto &s = loaded();
    s.copyAllToPasteboard();
    EXPECT_EQ(clipboard.count, 0u) << "an empty shelf leaves the clipboard alone";
    const QString a = outside("a.txt"), b = outside("b.txt");
    s.add({a, b}, false);
    s.copyAllToPasteboard();
    const auto uris = [](const QStringList &paths) {
        QByteArray list;
        for (const QString &path : paths)
            list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        return list;
    };
    EXPECT_EQ(clipboard.offered.value("text/uri-list"), uris({b, a}));
    s.copyAll();
    EXPECT_TRUE(s.copiedAll());
    // Copies happen at 0 and 1.2 s. At 2.4 s the first one's 1.3 s are over but the second runs
    // until 2.5 s, so the flag has to be timed from the latest copy. At 2.51 s it drops.
    time.advance(1.2);
    s.copyAll();
    time.advance(1.2);
    EXPECT_TRUE(s.copiedAll()) << "each copy shows Copied for 1.3 s";
    time.advance(0.11);
    EXPECT_FALSE(s.copiedAll());
    s.copyItem(JsonCoding::uuidString(s.items().at(1).id));
    EXPECT_EQ(clipboard.offered.value("text/uri-list"), uris({a}));
}
}
