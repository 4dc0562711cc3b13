#include "OutsideFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

TEST(OutsideFile, ReadsOnlyRegularFilesUnderTheirCapAndNeverBlocks)
{
    QTemporaryDir dir;
    put(dir.filePath("ten"), "0123456789");
    ASSERT_TRUE(QFile::link(dir.filePath("ten"), dir.filePath("link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    using R = OutsideFile::Read;
    using L = OutsideFile::Links;
    const struct {
        const char *name;
        R::Status status;
        QByteArray bytes;
        R read;
    } cases[] = {
        {"at the cap", R::read, "0123456789", OutsideFile::whole(dir.filePath("ten"), 10)},
        {"one byte over", R::tooLarge, {}, OutsideFile::whole(dir.filePath("ten"), 9)},
        {"missing", R::missing, {}, OutsideFile::whole(dir.filePath("none"), 10)},
        {"a FIFO, nobody writing", R::notRegular, {}, OutsideFile::whole(dir.filePath("fifo"), 10)},
        {"a folder", R::notRegular, {}, OutsideFile::whole(dir.path(), 10)},
        {"a link followed", R::read, "0123456789", OutsideFile::whole(dir.filePath("link"), 10)},
        {"a link refused", R::notRegular, {}, OutsideFile::whole(dir.filePath("link"), 10, L::refuse)},
        {"the tail past an offset", R::read, "6789", OutsideFile::tail(dir.filePath("ten"), 6, 100)},
        {"only the last bytes", R::read, "789", OutsideFile::tail(dir.filePath("ten"), 0, 3)},
        {"an offset past the end", R::read, "", OutsideFile::tail(dir.filePath("ten"), 20, 3)},
        {"a FIFO's tail", R::notRegular, {}, OutsideFile::tail(dir.filePath("fifo"), 0, 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read.status, c.status);
        EXPECT_EQ(c.read.bytes, c.bytes);
        EXPECT_EQ(c.read.ok(), c.status == R::read);
        EXPECT_EQ(c.read.error.isEmpty(), c.status == R::read);
    }
    EXPECT_EQ(OutsideFile::tail(dir.filePath("ten"), 0, 3).from, 7);
    EXPECT_EQ(OutsideFile::tail(dir.filePath("ten"), 0, 3).fileSize, 10);
}
