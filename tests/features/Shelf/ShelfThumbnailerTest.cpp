#include "IconTheme.h"
#include "ShelfThumbnailer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A thumbnail in the freedesktop cache for `path`, recording the modification time given.
void cache(const QString &cacheFolder, const QString &size, const QString &path, qint64 mtime, QColor color)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    QDir().mkpath(cacheFolder + "/" + size);
    // As desktop thumbnailers write them: the keys as PNG text chunks.
    QImage thumbnail = filled({128, 96}, color);
    thumbnail.setText("Thumb::URI", QString::fromUtf8(uri));
    thumbnail.setText("Thumb::MTime", QString::number(mtime));
    ASSERT_TRUE(thumbnail.save(cacheFolder + "/" + size + "/" + name + ".png", "PNG"));
}
}

TEST(ShelfThumbnailer, ACurrentCachedThumbnailComesFirstAndImagesAreDecodedToFit)
{
    QTemporaryDir dir;
    const QString cacheFolder = dir.filePath("thumbnails");
    const QString photo = dir.filePath("photo one.png");
    ASSERT_TRUE(filled({800, 400}, Qt::red).save(photo));
    const qint64 mtime = QFileInfo(photo).lastModified().toSecsSinceEpoch();

    // No cache: the image itself, scaled to fit with its shape kept.
    EXPECT_EQ(ShelfThumbnailer::cached(cacheFolder, photo, {192, 144}), QImage());
    const QImage decoded = ShelfThumbnailer::decoded(photo, {192, 144});
    EXPECT_EQ(decoded.size(), QSize(192, 96));
    EXPECT_EQ(decoded.pixelColor(10, 10), QColor(Qt::red));

    // A cached picture of an older version of the file is not used.
    cache(cacheFolder, "large", photo, mtime - 60, Qt::green);
    EXPECT_EQ(ShelfThumbnailer::cached(cacheFolder, photo, {192, 144}), QImage());
    cache(cacheFolder, "large", photo, mtime, Qt::blue);
    const QImage cached = ShelfThumbnailer::cached(cacheFolder, photo, {192, 144});
    ASSERT_FALSE(cached.isNull());
    EXPECT_EQ(cached.pixelColor(0, 0), QColor(Qt::blue));

    // Not an image, not there: nothing.
    QFile text(dir.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("words");
    text.close();
    EXPECT_TRUE(ShelfThumbnailer::decoded(text.fileName(), {192, 144}).isNull());
    EXPECT_TRUE(ShelfThumbnailer::decoded(dir.filePath("gone.png"), {192, 144}).isNull());
    EXPECT_TRUE(ShelfThumbnailer::decoded(dir.path(), {192, 144}).isNull());

    // Through the thread pool, answered on this thread.
    ShelfThumbnailer thumbnailer(cacheFolder);
    std::optional<QImage> answer;
    thumbnailer.request(photo, {96, 72}, [&](QImage image) { answer = image; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_EQ(answer->size(), QSize(96, 72));
    EXPECT_EQ(answer->pixelColor(1, 1), QColor(Qt::blue));
}

// A file with no picture of its own shows its type's icon, looked up and read on the pool.
TEST(ShelfThumbnailer, AFileWithoutAPictureShowsItsTypesIcon)
{
    QTemporaryDir dir;
    const QString icons = dir.filePath("icons");
    QDir().mkpath(icons + "/hicolor/48x48/mimetypes");
    QFile index(icons + "/hicolor/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nDirectories=48x48/mimetypes\n[48x48/mimetypes]\nSize=48\n");
    index.close();
    ASSERT_TRUE(filled({48, 48}, Qt::darkGreen).save(icons + "/hicolor/48x48/mimetypes/text-plain.png"));
    QFile text(dir.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("words");
    text.close();

    const IconThemes themes({{icons}, {}});
    ShelfThumbnailer thumbnailer(dir.filePath("thumbnails"), themes);
    std::optional<QImage> answer;
    thumbnailer.request(text.fileName(), {96, 72}, [&](QImage image) { answer = image; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_EQ(answer->size(), QSize(72, 72));
    EXPECT_EQ(answer->pixelColor(36, 36), QColor(Qt::darkGreen));
    EXPECT_TRUE(ShelfThumbnailer::icon(themes, "hicolor", dir.filePath("data.bin"), {48, 48}).isNull());
}
