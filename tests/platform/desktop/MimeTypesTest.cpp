#include "MimeTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <sys/stat.h>

namespace {
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs `lookUp` on a thread of its own: one stuck in open() on a FIFO can be neither joined nor
// cancelled, so one that does not come back ends the program.
template <typename T>
T promptly(const std::function<T()> &lookUp)
{
    auto done = std::async(std::launch::async, lookUp);
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: a MIME look-up did not come back within 10 s\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    return done.get();
}
}

// Types come from the name and the first bytes; a FIFO asked about is never opened for them.
TEST(MimeTypes, FromTheNameAndFirstBytesNeverOpeningAFifo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write(dir.filePath("photo.png"), "\x89PNG\r\n\x1a\n");
    write(dir.filePath("photo-without-suffix"), "\x89PNG\r\n\x1a\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);
    EXPECT_EQ(MimeTypes::ofFile(dir.filePath("photo.png")), "image/png");
    EXPECT_EQ(MimeTypes::ofFile(dir.filePath("photo-without-suffix")), "image/png");
    EXPECT_EQ(MimeTypes::ofFile(dir.filePath("gone.txt")), "text/plain");
    EXPECT_EQ(MimeTypes::ofFile(dir.path()), "inode/directory");
    EXPECT_EQ(promptly<QString>([&] { return MimeTypes::ofFile(dir.filePath("pipe.png")); }),
              "application/octet-stream");
    EXPECT_TRUE(MimeTypes::ancestorsOf("text/x-csrc").contains("text/plain"));
    EXPECT_EQ(MimeTypes::preferredSuffix("image/png"), "png");
    EXPECT_FALSE(MimeTypes::iconNames("image/png").isEmpty());
}

// A FIFO in the user's MIME folder (Qt would open it with a plain open() under its process-wide
// lock): every look-up answers at once as if no type were known, and all is back once it is gone.
TEST(MimeTypes, AFifoInTheUsersMimeDataAnswersAtOnceUntilItGoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write(dir.filePath("photo.png"), "\x89PNG\r\n\x1a\n");
    const QString mime = qEnvironmentVariable("XDG_DATA_HOME") + "/mime";
    for (const QString name : {"mime.cache", "image/png.xml"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = mime + u'/' + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        EXPECT_EQ(MimeTypes::obstacle({qEnvironmentVariable("XDG_DATA_HOME")}), path);
        EXPECT_EQ(promptly<QString>([&] { return MimeTypes::ofFile(dir.filePath("photo.png")); }),
                  "application/octet-stream");
        EXPECT_TRUE(promptly<QStringList>([] { return MimeTypes::ancestorsOf("text/x-csrc"); }).isEmpty());
        EXPECT_TRUE(promptly<QString>([] { return MimeTypes::preferredSuffix("image/png"); }).isEmpty());
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_EQ(MimeTypes::ofFile(dir.filePath("photo.png")), "image/png");
        EXPECT_EQ(MimeTypes::preferredSuffix("image/png"), "png");
    }
    QDir(mime).removeRecursively();
}
