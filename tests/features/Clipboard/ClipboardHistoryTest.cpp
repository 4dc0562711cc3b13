#include "ClipboardClassifier.h"
#include "ClipboardFilterModel.h"
#include "ClipboardManager.h"
#include "ClipboardItemModel.h"
#include "FakeSystemClipboard.h"
#include "ManualScheduler.h"
#include "SettingsStore.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "UserDefaults.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <optional>

namespace {
const QString kPng = QStringLiteral("image/png");
const QString kTiff = QStringLiteral("image/tiff");
const QString kText = QStringLiteral("text/plain;charset=utf-8");

QByteArray pngOf(QColor color)
{
    return TestPictures::png(color);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ClipboardHistoryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    FakeSystemClipboard clipboard;
    ManualScheduler time;
    ClipboardManager::Files files{dir.filePath(QStringLiteral("clipboard.json")),
                                  dir.filePath(QStringLiteral("ClipboardImages"))};
    std::unique_ptr<ClipboardManager> history;

    void SetUp() override
    {
        time.setNow(QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC));
        QDir().mkpath(files.images);
    }

    // A save handed to the pool may still be writing into the folder the fixture removes.
    void TearDown() override
    {
        tester.reset();
        history.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    ClipboardManager &started()
    {
        if (!history) {
            history = std::make_unique<ClipboardManager>(&settings, clipboard, time, time, files);
            tester = std::make_unique<QAbstractItemModelTester>(history->itemModel(),
                                                                QAbstractItemModelTester::FailureReportingMode::Fatal);
            history->start();
        }
        return *history;
    }

    // Lets pending clipboard reads and image work finish.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            time.advance(0);
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
            if (!history->hasPendingWork())
                break;
        }
        time.advance(0);
    }

    void copyText(const QString &text)
    {
        clipboard.offerText(text);
        settle();
    }

    QStringList texts() const
    {
        QStringList list;
        for (const auto &item : history->items())
            list.append(item.text.value_or(QStringLiteral("<none>")));
        return list;
    }

    // Once the deletions handed to the thread pool are done.
    QStringList imageFiles() const
    {
        QThreadPool::globalInstance()->waitForDone();
        return QDir(files.images).entryList(QDir::Files, QDir::Name);
    }

    // What is on disk once the writes handed to the thread pool are done.
    QJsonArray savedArray() const
    {
        QThreadPool::globalInstance()->waitForDone();
        return QJsonDocument::fromJson(TestFiles::readAll(files.history)).array();
    }

    std::unique_ptr<QAbstractItemModelTester> tester;
};
}

TEST_F(ClipboardHistoryTest, RecordsChangesAfterConstructionOnlyAndOncePerBurst)
{
    clipboard.offerText(QStringLiteral("there before"));
    started();
    settle();
    EXPECT_TRUE(history->items().isEmpty());

    clipboard.offerText(QStringLiteral("first"));
    clipboard.offerText(QStringLiteral("second"));
    settle();
    EXPECT_EQ(texts(), QStringList({QStringLiteral("second")}));
    EXPECT_EQ(history->items().front().contentHash, ClipboardClassifier::stableHash("second"));

    // Nothing polls: without a change the clipboard is not even asked for its formats.
    const int reads = clipboard.formatReads;
    time.advance(60);
    EXPECT_EQ(clipboard.formatReads, reads);
}

TEST_F(ClipboardHistoryTest, FoldsOnlyARepeatOfTheNewestItem)
{
    started();
    copyText(QStringLiteral("A"));
    time.advance(5);
    copyText(QStringLiteral("A"));
    ASSERT_EQ(history->count(), 1);
    EXPECT_EQ(history->items().front().date, time.now());

    copyText(QStringLiteral("B"));
    copyText(QStringLiteral("A"));
    EXPECT_EQ(texts(), QStringList({"A", "B", "A"}));

    // The stored text keeps its white space: a trailing line break makes other content.
    copyText(QStringLiteral("A\n"));
    EXPECT_EQ(history->count(), 4);
    EXPECT_EQ(history->items().front().kind, ClipboardKind::Text);
}

TEST_F(ClipboardHistoryTest, StringsAreTrimmedForTheKindAndCutForStorage)
{
    started();
    copyText(QStringLiteral(" \n\t "));
    EXPECT_TRUE(history->items().isEmpty());

    copyText(QStringLiteral("  https://example.com\n"));
    EXPECT_EQ(history->items().front().kind, ClipboardKind::Link);
    EXPECT_EQ(history->items().front().text, QStringLiteral("  https://example.com\n"));

    // 25,000 characters over two lines whose only code symbols lie past the cut.
    const QString text = QString(24995, u'a') + QStringLiteral("\nx=();");
    copyText(text);
    const ClipboardItem &item = history->items().front();
    EXPECT_EQ(item.kind, ClipboardKind::Code);
    EXPECT_EQ(item.text, text.left(20000));
    EXPECT_EQ(item.contentHash, ClipboardClassifier::stableHash(text.left(20000).toUtf8()));
}

TEST_F(ClipboardHistoryTest, ExcludedContentIsNeverRecordedButConsumed)
{
    started();
    const char *excluded[] = {
        "x-kde-passwordManagerHint",
        "org.nspasteboard.ConcealedType",
        "org.nspasteboard.TransientType",
        "org.nspasteboard.AutoGeneratedType",
        "com.apple.pasteboard.promised-file-content-type",
    };
    for (const char *format : excluded) {
        clipboard.offer({{kText, "hunter2"}, {QString::fromLatin1(format), "secret"}, {kPng, pngOf(Qt::red)}},
                        QStringLiteral("hunter2"));
        settle();
        EXPECT_TRUE(history->items().isEmpty()) << format;
    }
    EXPECT_TRUE(imageFiles().isEmpty());
    clipboard.offer({});
    settle();
    EXPECT_TRUE(history->items().isEmpty());
}

TEST_F(ClipboardHistoryTest, FilesWinOverImagesAndText)
{
    started();
    clipboard.offer({{QStringLiteral("text/uri-list"), "file:///home/u/a.txt\r\nfile:///home/u/b.png\r\n"},
                     {kPng, pngOf(Qt::blue)},
                     {kText, "a.txt\nb.png"}},
                    QStringLiteral("a.txt\nb.png"));
    settle();
    ASSERT_EQ(history->count(), 1);
    const ClipboardItem &item = history->items().front();
    EXPECT_EQ(item.kind, ClipboardKind::File);
    EXPECT_EQ(item.text, QStringLiteral("2 items — a.txt, b.png"));
    EXPECT_EQ(item.filePaths, QStringList({"/home/u/a.txt", "/home/u/b.png"}));
    EXPECT_EQ(item.contentHash, ClipboardClassifier::stableHash("/home/u/a.txt\n/home/u/b.png"));
    EXPECT_TRUE(imageFiles().isEmpty());

    // A file manager that offers only its own list.
    clipboard.offer({{QStringLiteral("x-special/gnome-copied-files"), "copy\nfile:///srv/c.odt"}});
    settle();
    EXPECT_EQ(history->items().front().text, QStringLiteral("c.odt"));

    // Links that are no files fall through to the text.
    clipboard.offer({{QStringLiteral("text/uri-list"), "https://example.com/\r\n"}, {kText, "https://example.com/"}},
                    QStringLiteral("https://example.com/"));
    settle();
    EXPECT_EQ(history->items().front().kind, ClipboardKind::Link);
}

TEST_F(ClipboardHistoryTest, PngWinsOverTiffAndTiffIsStoredAsPng)
{
    started();
    const QByteArray png = pngOf(Qt::green);
    clipboard.offer({{kTiff, "not a tiff"}, {kPng, png}});
    settle();
    ASSERT_EQ(history->count(), 1);
    const ClipboardItem first = history->items().front();
    EXPECT_EQ(first.kind, ClipboardKind::Image);
    EXPECT_FALSE(first.text.has_value());
    EXPECT_EQ(first.imageFile, first.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png"));
    EXPECT_EQ(TestFiles::readAll(history->imagePath(first)), png);
    EXPECT_EQ(first.contentHash, ClipboardClassifier::stableHash(png));

    // TIFF that cannot be decoded is kept as it came.
    clipboard.offer({{kTiff, "not a tiff"}});
    settle();
    EXPECT_EQ(TestFiles::readAll(history->imagePath(history->items().front())), QByteArray("not a tiff"));

    // A PNG listed without data: the text step runs (TIFF is not tried).
    clipboard.offer({{kPng, QByteArray()}, {kTiff, "x"}, {kText, "caption"}}, QStringLiteral("caption"));
    settle();
    EXPECT_EQ(history->items().front().text, QStringLiteral("caption"));

    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("tiff"))
        << "no TIFF image plugin: qt6-image-formats-plugins is not installed";
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "TIFF"));
    clipboard.offer({{kTiff, tiff}});
    settle();
    const QByteArray stored = TestFiles::readAll(history->imagePath(history->items().front()));
    EXPECT_TRUE(stored.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(stored).pixelColor(1, 1), QColor(Qt::magenta));
}

TEST_F(ClipboardHistoryTest, ImagesOverSixteenMillionBytesAreNotRecordedNorTheirText)
{
    started();
    clipboard.offer({{kPng, QByteArray(16000001, 'x')}, {kText, "caption"}}, QStringLiteral("caption"));
    settle();
    EXPECT_TRUE(history->items().isEmpty());
    EXPECT_TRUE(imageFiles().isEmpty());

    clipboard.offer({{kPng, QByteArray(16000000, 'x')}});
    settle();
    ASSERT_EQ(history->count(), 1);
    EXPECT_EQ(QFileInfo(history->imagePath(history->items().front())).size(), 16000000);
}

TEST_F(ClipboardHistoryTest, SameImageTwiceWritesOneFileUnlessSomethingCameBetween)
{
    started();
    const QByteArray png = pngOf(Qt::yellow);
    clipboard.offer({{kPng, png}});
    settle();
    time.advance(3);
    clipboard.offer({{kPng, png}});
    settle();
    EXPECT_EQ(history->count(), 1);
    EXPECT_EQ(history->items().front().date, time.now());
    EXPECT_EQ(imageFiles().size(), 1);

    copyText(QStringLiteral("between"));
    clipboard.offer({{kPng, png}});
    settle();
    EXPECT_EQ(history->count(), 3);
    EXPECT_EQ(imageFiles().size(), 2);
}

TEST_F(ClipboardHistoryTest, ChangesDuringImageWorkAreReadAfterIt)
{
    started();
    clipboard.offer({{kPng, pngOf(Qt::cyan)}});
    time.advance(0); // the image is read; its work is under way
    ASSERT_TRUE(history->hasPendingWork());
    clipboard.offerText(QStringLiteral("after the image"));
    settle();
    ASSERT_EQ(history->count(), 2);
    EXPECT_EQ(history->items().at(0).kind, ClipboardKind::Text);
    EXPECT_EQ(history->items().at(1).kind, ClipboardKind::Image);
}

// Content can take a while to cross from its owner: the main thread asks only for the formats,
// never for content, and a text read that newer content overtakes is dropped for the newer one.
TEST_F(ClipboardHistoryTest, ContentIsReadLaterAndAReplacedReadIsDropped)
{
    started();
    clipboard.holdReads = true;
    clipboard.offerText(QStringLiteral("older"));
    time.advance(0);
    EXPECT_EQ(clipboard.heldReads(), 1);
    clipboard.offerText(QStringLiteral("newer"));
    time.advance(0);
    EXPECT_EQ(clipboard.heldReads(), 1); // one change at a time
    clipboard.answerReads();
    settle();
    EXPECT_TRUE(history->items().isEmpty());
    clipboard.answerReads();
    settle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("newer")});

    clipboard.offer({{QStringLiteral("text/uri-list"), "file:///home/u/a.txt\r\n"}, {kText, "a.txt"}},
                    QStringLiteral("a.txt"));
    time.advance(0);
    clipboard.answerReads();
    settle();
    clipboard.offer({{kPng, pngOf(Qt::cyan)}});
    time.advance(0);
    clipboard.answerReads();
    settle();
    ASSERT_EQ(history->count(), 3);
    EXPECT_EQ(history->items().at(1).kind, ClipboardKind::File);
    EXPECT_EQ(clipboard.contentReadsOnTheSpot, 0);

    // A read that comes back after the flush at quit records nothing.
    clipboard.offerText(QStringLiteral("while quitting"));
    time.advance(0);
    history->flush();
    clipboard.answerReads();
    settle();
    EXPECT_EQ(history->count(), 3);
}

TEST_F(ClipboardHistoryTest, PicturesArriveLaterAndOneReplacedMeanwhileIsDropped)
{
    started();
    clipboard.holdReads = true;
    clipboard.offer({{kPng, pngOf(Qt::cyan)}, {kText, "caption"}}, QStringLiteral("caption"));
    time.advance(0);
    EXPECT_EQ(clipboard.heldReads(), 1);
    EXPECT_TRUE(history->hasPendingWork());
    EXPECT_TRUE(history->items().isEmpty());
    clipboard.answerReads();
    settle();
    ASSERT_EQ(history->count(), 1);
    EXPECT_EQ(history->items().front().kind, ClipboardKind::Image);

    // The picture that arrives is older content's: dropped, and the newer content is read
    // once it is in (never two reads at once).
    clipboard.offer({{kPng, pngOf(Qt::red)}});
    time.advance(0);
    clipboard.offerText(QStringLiteral("newer"));
    time.advance(0);
    EXPECT_EQ(clipboard.heldReads(), 1);
    clipboard.answerReads();
    settle();
    EXPECT_EQ(clipboard.heldReads(), 1); // the newer text
    clipboard.answerReads();
    settle();
    EXPECT_EQ(texts(), (QStringList{"newer", "<none>"}));
    EXPECT_EQ(imageFiles().size(), 1);

    // A picture on offer that cannot be read: its text is taken instead.
    clipboard.offer({{kPng, QByteArray()}, {kText, "words"}}, QStringLiteral("words"));
    time.advance(0);
    clipboard.answerReads();
    settle();
    clipboard.answerReads();
    settle();
    EXPECT_EQ(texts().front(), QStringLiteral("words"));
}

TEST_F(ClipboardHistoryTest, TrimsToTheLimitButNeverBelowTenDeletingImageFiles)
{
    struct Case {
        int limit;
        int kept;
    } cases[] = {{5, 10}, {10, 10}, {25, 25}};
    for (const auto &c : cases) {
        history.reset();
        QFile::remove(files.history);
        settings.setClipboardLimit(c.limit);
        started();
        for (int i = 0; i < 30; ++i)
            copyText(QStringLiteral("item %1").arg(i));
        EXPECT_EQ(history->count(), c.kept) << c.limit;
        EXPECT_EQ(history->items().front().text, QStringLiteral("item 29"));
        history->clear();
    }

    // Lowering the setting trims 300 ms after the last settings change and deletes the dropped
    // pictures.
    for (int i = 0; i < 12; ++i) {
        clipboard.offer({{kPng, pngOf(QColor(i * 20, 0, 0))}});
        settle();
    }
    EXPECT_EQ(imageFiles().size(), 12);
    writeFile(QDir(files.images).filePath(QStringLiteral("stray.png")), "left by someone");
    settings.setClipboardLimit(10);
    time.advance(0.2);
    settings.setOpenOnHover(false); // any setting re-arms the 300 ms wait
    time.advance(0.2);
    EXPECT_EQ(history->count(), 12);
    time.advance(0.1);
    EXPECT_EQ(history->count(), 10);
    EXPECT_EQ(imageFiles().size(), 11); // ten pictures and the stray file
    for (const auto &item : history->items())
        EXPECT_TRUE(QFileInfo::exists(history->imagePath(item)));
}

TEST(ClipboardItemCoding, RoundTrip)
{
    ClipboardItem item;
    item.id = QUuid::fromString(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f"));
    item.kind = ClipboardKind::File;
    item.date = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10, 500), Qt::UTC);
    item.text = QStringLiteral("2 items — a, b");
    item.filePaths = QStringList({"/a", "/b"});
    item.contentHash = 9007199254740993LL; // 2^53 + 1: no double holds it

    const QJsonObject object = ClipboardItemCoding::encode(item);
    EXPECT_EQ(object.value("id").toString(), QStringLiteral("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"));
    EXPECT_EQ(object.value("date").toDouble(), 10.5);
    EXPECT_FALSE(object.contains("imageFile")); // absent, not null
    const QByteArray bytes = ClipboardItemCoding::encodeList({item});
    EXPECT_TRUE(bytes.contains("9007199254740993")) << bytes.toStdString();

    const auto decoded = ClipboardItemCoding::decodeList(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->items.size(), 1);
    EXPECT_EQ(decoded->items.front(), item);

    const auto negative = ClipboardItemCoding::decodeList(
        R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","kind":"image","date":-86400.25,)"
        R"("imageFile":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F.png","contentHash":-9223372036854775807,"text":null,"extra":1}])");
    ASSERT_TRUE(negative && negative->items.size() == 1);
    EXPECT_EQ(negative->items.front().contentHash, -9223372036854775807LL);
    EXPECT_EQ(negative->items.front().date, QDateTime(QDate(2000, 12, 30), QTime(23, 59, 59, 750), Qt::UTC));
    EXPECT_FALSE(negative->items.front().text.has_value());
}

TEST(ClipboardItemCoding, BadEntriesAreSkippedOneByOne)
{
    const char *id = R"("id":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F")";
    const QString entries[] = {
        QStringLiteral(R"({"kind":"text","date":1})"), // no id
        QStringLiteral(R"({%1,"date":1})").arg(id), // no kind
        QStringLiteral(R"({%1,"kind":"text"})").arg(id), // no date
        QStringLiteral(R"({%1,"kind":"sticker","date":1})").arg(id), // unknown kind
        QStringLiteral(R"({"id":"{6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F}","kind":"text","date":1})"),
        QStringLiteral(R"({%1,"kind":"text","date":"yesterday"})").arg(id),
        QStringLiteral(R"({%1,"kind":"text","date":1,"text":5})").arg(id),
        QStringLiteral(R"({%1,"kind":"file","date":1,"filePaths":["/a",2]})").arg(id),
        QStringLiteral(R"({%1,"kind":"text","date":1,"contentHash":1.5})").arg(id),
        QStringLiteral(R"({%1,"kind":"text","date":1,"contentHash":1e30})").arg(id),
        QStringLiteral(R"("text")"),
    };
    for (const QString &entry : entries) {
        const QByteArray file =
            QStringLiteral(R"([%1,{%2,"kind":"text","date":1,"text":"kept"}])").arg(entry, id).toUtf8();
        const auto decoded = ClipboardItemCoding::decodeList(file);
        ASSERT_TRUE(decoded) << entry.toStdString();
        EXPECT_EQ(decoded->skipped, 1) << entry.toStdString();
        ASSERT_EQ(decoded->items.size(), 1) << entry.toStdString();
        EXPECT_EQ(decoded->items.front().text, QStringLiteral("kept"));
    }
    EXPECT_FALSE(ClipboardItemCoding::decodeList("{}"));
    EXPECT_FALSE(ClipboardItemCoding::decodeList("[1,"));
}

TEST(ClipboardItemCoding, ImageNamesMustBeBareUuidPngs)
{
    const QString bare = QStringLiteral("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F.png");
    const QString names[] = {
        "../clipboard.json",
        "/etc/passwd",
        bare + "/..",
        "sub/" + bare,
        "6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F.tiff",
        bare + "\n",
        "",
        bare + QChar(u'\0') + "/../../victim",
        QChar(u'\0') + bare,
    };
    for (const QString &name : names) {
        QJsonObject object{
            {"id", "6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"}, {"kind", "image"}, {"date", 1}, {"imageFile", name}};
        const auto item = ClipboardItemCoding::decode(object);
        ASSERT_TRUE(item) << name.toStdString();
        EXPECT_FALSE(item->imageFile.has_value()) << name.toStdString();
    }
    EXPECT_TRUE(ClipboardItemCoding::isImageFileName(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f.png")));
}

TEST_F(ClipboardHistoryTest, LoadKeepsFileItemsButDropsImagesWithoutTheirFile)
{
    const QString present = QStringLiteral("11111111-1111-1111-1111-111111111111.png");
    writeFile(QDir(files.images).filePath(present), pngOf(Qt::red));
    writeFile(dir.filePath(QStringLiteral("outside.png")), "must survive");
    QJsonArray array;
    auto add = [&](const char *id, const char *kind, QJsonObject extra) {
        extra.insert("id", id);
        extra.insert("kind", kind);
        extra.insert("date", 100.0);
        array.append(extra);
    };
    add("11111111-1111-1111-1111-111111111111", "image", {{"imageFile", present}});
    add("22222222-2222-2222-2222-222222222222", "image", {{"imageFile", "22222222-2222-2222-2222-222222222222.png"}});
    add("33333333-3333-3333-3333-333333333333", "image", {{"imageFile", "../outside.png"}});
    add("44444444-4444-4444-4444-444444444444", "file", {{"text", "gone"}, {"filePaths", QJsonArray{"/nowhere/gone"}}});
    add("55555555-5555-5555-5555-555555555555", "image", {});
    writeFile(files.history, QJsonDocument(array).toJson());

    started();
    ASSERT_EQ(history->count(), 2);
    EXPECT_EQ(history->items().at(0).imageFile, present);
    EXPECT_EQ(history->items().at(1).kind, ClipboardKind::File);
    // Loading alone neither trims nor writes.
    time.advance(10);
    history->flush();
    EXPECT_EQ(savedArray().size(), 5);

    history->clear();
    history->flush();
    EXPECT_EQ(TestFiles::readAll(dir.filePath(QStringLiteral("outside.png"))), QByteArray("must survive"));
    EXPECT_TRUE(imageFiles().isEmpty());
    EXPECT_EQ(savedArray().size(), 0);
}

// A kill between writing a picture and saving the history that names it leaves the picture
// behind; the next load removes it, and only files of the names this program gives.
TEST_F(ClipboardHistoryTest, LoadRemovesPicturesNothingNamesButOnlyOurOwnAndOnlyWhenTheHistoryWasRead)
{
    const QString named = QStringLiteral("11111111-1111-1111-1111-111111111111.png");
    const QString orphan = QStringLiteral("22222222-2222-2222-2222-222222222222.png");
    const QString partial = QStringLiteral(".33333333-3333-3333-3333-333333333333.png.partial");
    const QStringList foreign{QStringLiteral("holiday.png"), QStringLiteral("notes.txt")};
    QJsonArray one{QJsonObject{
        {"id", "11111111-1111-1111-1111-111111111111"}, {"kind", "image"}, {"date", 100.0}, {"imageFile", named}}};
    const struct {
        const char *name;
        std::optional<QByteArray> history;
        QStringList left;
    } cases[] = {
        {"history read", QJsonDocument(one).toJson(), QStringList{named} + foreign},
        {"no history yet", std::nullopt, foreign},
        {"history unreadable", QByteArray("[{"), QStringList{named, orphan} + foreign},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(files.images).removeRecursively();
        QFile::remove(files.history);
        QDir().mkpath(files.images);
        for (const QString &name : QStringList{named, orphan, partial} + foreign)
            writeFile(QDir(files.images).filePath(name), "picture");
        if (c.history)
            writeFile(files.history, *c.history);
        tester.reset();
        history.reset();
        started();
        QThreadPool::globalInstance()->waitForDone();
        QStringList left = QDir(files.images).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected = c.left;
        expected.sort();
        EXPECT_EQ(left, expected);
        history->flush();
    }
}

// A NUL ends a path early in the system's file calls, so a stored path holding one would name
// another file than it says: such an entry is refused whole, and nothing it names is touched.
TEST_F(ClipboardHistoryTest, StoredPathsHoldingANulAreRefused)
{
    const QString present = QStringLiteral("11111111-1111-1111-1111-111111111111.png");
    writeFile(QDir(files.images).filePath(present), pngOf(Qt::red));
    const QString secret = dir.filePath(QStringLiteral("secret"));
    writeFile(secret, "private");
    const QChar nul(u'\0');
    QJsonArray array{
        QJsonObject{{"id", "11111111-1111-1111-1111-111111111111"},
                    {"kind", "image"},
                    {"date", 1.0},
                    {"imageFile", QString(present + nul + "/../../secret")}},
        QJsonObject{{"id", "22222222-2222-2222-2222-222222222222"},
                    {"kind", "file"},
                    {"date", 1.0},
                    {"text", "decoy"},
                    {"filePaths", QJsonArray{QString(secret + nul + "/../decoy")}}},
        QJsonObject{{"id", "33333333-3333-3333-3333-333333333333"},
                    {"kind", "file"},
                    {"date", 1.0},
                    {"text", "relative"},
                    {"filePaths", QJsonArray{"secret"}}},
        QJsonObject{{"id", "44444444-4444-4444-4444-444444444444"}, {"kind", "text"}, {"date", 1.0}, {"text", "kept"}},
    };
    const QByteArray original = QJsonDocument(array).toJson();
    writeFile(files.history, original);

    started();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("kept")});
    history->clear();
    copyText(QStringLiteral("new"));
    history->flush();
    EXPECT_EQ(TestFiles::readAll(secret), QByteArray("private"));
    EXPECT_TRUE(QFileInfo::exists(QDir(files.images).filePath(present)));
    // Entries were refused: the file as it was is kept aside before the new history replaces it.
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("clipboard.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestFiles::readAll(dir.filePath(aside.front())), original);
}

TEST_F(ClipboardHistoryTest, LoadedFileOverTheLimitIsTrimmedAtTheNextItem)
{
    QJsonArray array;
    for (int i = 0; i < 60; ++i)
        array.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                 {"kind", "text"},
                                 {"date", 1.0},
                                 {"text", QString::number(i)}});
    writeFile(files.history, QJsonDocument(array).toJson());
    started();
    EXPECT_EQ(history->count(), 60);
    copyText(QStringLiteral("new"));
    EXPECT_EQ(history->count(), 50);
    EXPECT_EQ(history->items().back().text, QStringLiteral("48"));
}

TEST_F(ClipboardHistoryTest, SavesOnceAfterABurstOnlyWhenLoadedAndChanged)
{
    // Never started: nothing loaded, so a flush must not write over the file.
    writeFile(files.history, "[]");
    history = std::make_unique<ClipboardManager>(&settings, clipboard, time, time, files);
    history->flush();
    EXPECT_EQ(TestFiles::readAll(files.history), QByteArray("[]"));
    history.reset();
    QFile::remove(files.history);

    started();
    copyText(QStringLiteral("one"));
    time.advance(0.5);
    copyText(QStringLiteral("two"));
    time.advance(0.7);
    EXPECT_EQ(savedArray().size(), 0); // 0.8 s after the last change, not the first
    time.advance(0.1);
    ASSERT_EQ(savedArray().size(), 2);
    const QJsonObject newest = savedArray().at(0).toObject();
    EXPECT_EQ(newest.value("text").toString(), QStringLiteral("two"));
    EXPECT_EQ(newest.value("id").toString(), newest.value("id").toString().toUpper());
    EXPECT_EQ(TestFiles::modeOf(files.history), 0600);

    // A flush writes what a pending save would have.
    copyText(QStringLiteral("three"));
    history->flush();
    EXPECT_EQ(savedArray().size(), 3);
    EXPECT_EQ(time.pendingCount(), 0);
    // After the flush nothing more is recorded.
    copyText(QStringLiteral("while quitting"));
    EXPECT_EQ(history->count(), 3);
}

TEST_F(ClipboardHistoryTest, UnreadableFileIsSetAsideBeforeTheFirstSave)
{
    writeFile(files.history, "[{\"id\": broken");
    started();
    EXPECT_TRUE(history->items().isEmpty());
    copyText(QStringLiteral("fresh"));
    history->flush();
    EXPECT_EQ(savedArray().size(), 1);
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("clipboard.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestFiles::readAll(dir.filePath(aside.front())), QByteArray("[{\"id\": broken"));
}

TEST_F(ClipboardHistoryTest, CopyBackIsNotRecordedMovesTheItemAndFlagsItFor1_2Seconds)
{
    started();
    copyText(QStringLiteral("older"));
    copyText(QStringLiteral("newer"));
    time.advance(30);
    const ClipboardItem older = history->items().at(1);
    QSignalSpy flagChanges(history.get(), &ClipboardManager::copiedItemIdChanged);

    history->copy(older);
    EXPECT_EQ(clipboard.offeredText, QStringLiteral("older"));
    EXPECT_EQ(texts(), QStringList({"older", "newer"}));
    EXPECT_EQ(history->items().front().date, time.now());
    EXPECT_EQ(history->copiedItemID(), older.id);
    settle();
    EXPECT_EQ(history->count(), 2); // our own write is not recorded

    time.advance(1.1);
    EXPECT_EQ(history->copiedItemID(), older.id);
    // A second copy within the 1.2 s takes over the flag; the first reset then does nothing.
    const ClipboardItem newer = history->items().at(1);
    history->copy(newer);
    time.advance(0.2);
    EXPECT_EQ(history->copiedItemID(), newer.id);
    time.advance(1.0);
    EXPECT_FALSE(history->copiedItemID().has_value());
    EXPECT_EQ(flagChanges.count(), 3);

    // Someone else's write of the same text afterwards is a new change, folded into the newest.
    clipboard.offerText(QStringLiteral("someone else"));
    settle();
    EXPECT_EQ(history->count(), 3);
}

TEST_F(ClipboardHistoryTest, CopyBackThatCannotHappenChangesNothing)
{
    started();
    const QString kept = dir.filePath(QStringLiteral("kept.txt"));
    writeFile(kept, "x");
    clipboard.offer(
        {{QStringLiteral("text/uri-list"), (QUrl::fromLocalFile(kept).toEncoded() + "\r\nfile:///nowhere/gone")}});
    settle();
    clipboard.offer({{kPng, pngOf(Qt::gray)}});
    settle();
    copyText(QStringLiteral("newest"));
    ASSERT_EQ(history->count(), 3);

    // Files: only those that still exist go back.
    history->copy(history->items().at(2));
    EXPECT_EQ(ClipboardClassifier::filePathsFromUriList(clipboard.offered.value("text/uri-list")), QStringList({kept}));
    EXPECT_EQ(history->items().front().kind, ClipboardKind::File);

    // An image goes back as PNG once its file has been read.
    const ClipboardItem image = history->items().at(2);
    history->copy(image);
    settle();
    EXPECT_EQ(clipboard.offered.value(kPng), TestFiles::readAll(history->imagePath(image)));
    EXPECT_EQ(history->items().front().id, image.id);
    time.advance(2);

    const auto before = history->items();
    const quint64 changes = clipboard.count;
    QFile::remove(kept);
    history->copy(before.at(1)); // the file item: none of its files is left
    QFile::remove(history->imagePath(image));
    history->copy(before.at(0)); // the image whose file is gone
    settle();
    EXPECT_EQ(clipboard.count, changes);
    EXPECT_EQ(history->items(), before);
    EXPECT_FALSE(history->copiedItemID().has_value());

    // A refused write leaves the clipboard cleared and the history as it was.
    clipboard.refuseWrites = true;
    history->copy(before.at(2));
    settle();
    EXPECT_EQ(history->items(), before);
    EXPECT_FALSE(history->copiedItemID().has_value());
}

TEST_F(ClipboardHistoryTest, DeleteAndClearRemoveTheirPicturesOnly)
{
    started();
    clipboard.offer({{kPng, pngOf(Qt::red)}});
    settle();
    clipboard.offer({{kPng, pngOf(Qt::blue)}});
    settle();
    writeFile(QDir(files.images).filePath(QStringLiteral("99999999-9999-9999-9999-999999999999.png")), "orphan");
    const ClipboardItem blue = history->items().at(0);
    history->copy(QStringLiteral("%1").arg(blue.id.toString(QUuid::WithoutBraces).toUpper()));
    settle();
    ASSERT_EQ(history->copiedItemID(), blue.id);

    history->deleteItem(blue.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(history->count(), 1);
    EXPECT_FALSE(imageFiles().contains(*blue.imageFile));
    EXPECT_EQ(history->copiedItemID(), blue.id); // until its own reset

    history->clear();
    EXPECT_TRUE(history->items().isEmpty());
    EXPECT_EQ(imageFiles(), QStringList({QStringLiteral("99999999-9999-9999-9999-999999999999.png")}));
}

TEST(ClipboardRowText, FilterSearchesTheRawTextOnly)
{
    auto item = [](ClipboardKind kind, std::optional<QString> text) {
        ClipboardItem i;
        i.kind = kind;
        i.text = std::move(text);
        return i;
    };
    struct Case {
        ClipboardItem item;
        const char *query;
        bool matches;
    } cases[] = {
        {item(ClipboardKind::Text, "meeting notes"), "", true},
        {item(ClipboardKind::Image, std::nullopt), "", true},
        {item(ClipboardKind::Text, "meeting notes"), "NOTES", true},
        {item(ClipboardKind::Text, "meeting notes"), " ", true},
        {item(ClipboardKind::Text, "meeting"), " ", false},
        {item(ClipboardKind::Text, "two\nwords"), "two words", false},
        {item(ClipboardKind::Image, std::nullopt), "image", false},
        {item(ClipboardKind::File, "2 items — a.txt, b.txt"), "b.tx", true},
        {item(ClipboardKind::File, "report.pdf"), "/home", false}, // not the paths
        {item(ClipboardKind::Link, "https://x.org"), "link", false},
        {item(ClipboardKind::Text, "Straße"), "STRASSE", false},
        {item(ClipboardKind::Text, "ÉCOLE"), "éco", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClipboardRowText::matches(c.item, QString::fromUtf8(c.query)), c.matches)
            << c.item.text.value_or("<none>").toStdString() << " / " << c.query;
}

TEST(ClipboardRowText, TitlesAndWords)
{
    ClipboardItem i;
    i.kind = ClipboardKind::Text;
    i.text = QStringLiteral("\t two\nlines \n");
    EXPECT_EQ(ClipboardRowText::title(i), QStringLiteral("two lines"));
    i.kind = ClipboardKind::Image;
    EXPECT_EQ(ClipboardRowText::title(i), QStringLiteral("Image"));
    i.kind = ClipboardKind::File;
    i.filePaths = QStringList{"/a"};
    EXPECT_EQ(ClipboardRowText::kindLabel(i), QStringLiteral("File"));
    i.filePaths = QStringList{"/a", "/b"};
    EXPECT_EQ(ClipboardRowText::kindLabel(i), QStringLiteral("Files"));
    i.filePaths.reset();
    EXPECT_EQ(ClipboardRowText::kindLabel(i), QStringLiteral("File"));
    EXPECT_TRUE(ClipboardRowText::isMonospaced(ClipboardKind::Link));
    EXPECT_TRUE(ClipboardRowText::isMonospaced(ClipboardKind::Color));
    EXPECT_TRUE(ClipboardRowText::isMonospaced(ClipboardKind::Code));
    EXPECT_FALSE(ClipboardRowText::isMonospaced(ClipboardKind::Text));
}

TEST_F(ClipboardHistoryTest, ViewListFollowsTheHistoryAndTheSearch)
{
    started();
    ClipboardFilterModel view;
    view.setSourceModel(history->itemModel());
    QAbstractItemModelTester viewTester(&view, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(view.historyEmpty());
    EXPECT_EQ(view.emptyTitle(), QStringLiteral("Clipboard History"));
    EXPECT_EQ(view.emptySubtitle(), QStringLiteral("Anything you copy shows up here. Click to copy it again."));

    view.setQuery(QStringLiteral("NOTE"));
    copyText(QStringLiteral("meeting notes"));
    copyText(QStringLiteral("groceries"));
    clipboard.offer({{kPng, pngOf(Qt::red)}});
    settle();
    ASSERT_EQ(view.count(), 1);
    EXPECT_EQ(view.data(view.index(0, 0), ClipboardItemModel::TextRole), QStringLiteral("meeting notes"));

    view.setQuery(QStringLiteral("zebra"));
    EXPECT_EQ(view.count(), 0);
    EXPECT_FALSE(view.historyEmpty());
    EXPECT_EQ(view.emptyTitle(), QStringLiteral("No Matches"));
    EXPECT_EQ(view.emptySubtitle(), QStringLiteral("Try a different search."));

    view.setQuery(QString());
    EXPECT_EQ(view.count(), 3);
    QSignalSpy counts(&view, &ClipboardFilterModel::countChanged);
    history->clear();
    EXPECT_GE(counts.count(), 1);
    EXPECT_TRUE(view.historyEmpty());
    EXPECT_EQ(view.emptyTitle(), QStringLiteral("Clipboard History"));
}

TEST_F(ClipboardHistoryTest, RowsShowTitleKindAndAge)
{
    started();
    copyText(QStringLiteral("https://example.com"));
    clipboard.offer({{kPng, pngOf(Qt::red)}});
    settle();
    time.advance(120);
    const auto *model = history->itemModel();
    const QModelIndex image = model->index(0, 0);
    const QModelIndex link = model->index(1, 0);
    EXPECT_EQ(model->data(link, ClipboardItemModel::TitleRole), QStringLiteral("https://example.com"));
    EXPECT_TRUE(model->data(link, ClipboardItemModel::MonoRole).toBool());
    EXPECT_EQ(model->data(link, ClipboardItemModel::MetaRole).toString().left(7), QStringLiteral("Link · "));
    EXPECT_NE(model->data(link, ClipboardItemModel::MetaRole).toString(), QStringLiteral("Link · now"));
    EXPECT_TRUE(model->data(link, ClipboardItemModel::ImageSourceRole).toUrl().isEmpty());
    EXPECT_EQ(model->data(image, ClipboardItemModel::TitleRole), QStringLiteral("Image"));
    EXPECT_EQ(model->data(image, ClipboardItemModel::ImageSourceRole).toUrl().toLocalFile(),
              history->imagePath(history->items().front()));

    // Pictures are decoded off the main thread at row size, once.
    EXPECT_TRUE(model->data(image, ClipboardItemModel::ThumbnailRole).value<QImage>().isNull());
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    while (model->isDecoding()) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_EQ(changes.count(), 1);
    const QImage thumbnail = model->data(image, ClipboardItemModel::ThumbnailRole).value<QImage>();
    EXPECT_EQ(thumbnail.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(model->isDecoding());

    history->copy(history->items().at(1));
    EXPECT_EQ(model->data(model->index(0, 0), ClipboardItemModel::MetaRole), QStringLiteral("Link · now"));
}

TEST_F(ClipboardHistoryTest, LargePicturesAreDecodedAtRowSize)
{
    started();
    QImage big(1600, 900, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "PNG");
    clipboard.offer({{kPng, png}});
    settle();
    const auto *model = history->itemModel();
    model->data(model->index(0, 0), ClipboardItemModel::ThumbnailRole);
    while (model->isDecoding()) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    const QImage thumbnail = model->data(model->index(0, 0), ClipboardItemModel::ThumbnailRole).value<QImage>();
    EXPECT_EQ(thumbnail.height(), ClipboardItemModel::thumbnailPixels);
    EXPECT_NEAR(thumbnail.width(), 1600 * 64 / 900, 1); // the aspect kept
}
