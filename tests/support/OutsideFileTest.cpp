/*
 * Checks that OutsideFile reads or opens regular files and turns away FIFOs, devices, folders and
 * refused links with a status. The first test covers the one-call readers whole, tail and head
 * with their byte caps; the second covers open, whose result owns a descriptor that can be moved
 * and then handed to a QFile.
 */
#include "OutsideFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
// ASSERT needs a function that returns void. The QFile flushes and closes as it goes out of scope,
// so the bytes are on disk when this returns.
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
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a blocking
    // open would show up as a hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    using R = OutsideFile::Read;
    using L = OutsideFile::Links;
    // The reads happen while this table is being built, before the loop names a case. A read that
    // blocks therefore stops the test without a trace of which one it was.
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
        {"only the first bytes", R::read, "012", OutsideFile::head(dir.filePath("ten"), 3)},
        {"the head of a shorter file", R::read, "0123456789", OutsideFile::head(dir.filePath("ten"), 100)},
        {"a FIFO's head", R::notRegular, {}, OutsideFile::head(dir.filePath("fifo"), 3)},
        {"a device's head", R::notRegular, {}, OutsideFile::head("/dev/zero", 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read.status, c.status);
        EXPECT_EQ(c.read.bytes, c.bytes);
        EXPECT_EQ(c.read.ok(), c.status == R::read);
        // An error text comes with a failure and only then; an empty read past the end is still a
        // success.
        EXPECT_EQ(c.read.error.isEmpty(), c.status == R::read);
    }
    // A tail begins at the later of the offset and the size less the cap: here max(0, 10 - 3) = 7.
    // With offset 6 and cap 100 it is 6, which gives "6789" above.
    EXPECT_EQ(OutsideFile::tail(dir.filePath("ten"), 0, 3).from, 7);
    EXPECT_EQ(OutsideFile::tail(dir.filePath("ten"), 0, 3).fileSize, 10);
    // /proc's files say they hold nothing: what they hold is read all the same, up to the cap.
    EXPECT_FALSE(OutsideFile::head("/proc/self/stat", 4096).bytes.isEmpty());
}

TEST(OutsideFile, OpensOnlyARegularFileForAReaderThatStreams)
{
    QTemporaryDir dir;
    put(dir.filePath("ten"), "0123456789");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    // A link to itself cannot be resolved. It has to be told apart from a missing file, since the
    // name does exist.
    ASSERT_TRUE(QFile::link(dir.filePath("loop"), dir.filePath("loop")));
    using R = OutsideFile::Read;
    const std::pair<QString, R::Status> refused[] = {
        {dir.filePath("none"), R::missing},
        {dir.filePath("fifo"), R::notRegular},
        {"/dev/zero", R::notRegular},
        {dir.filePath("loop"), R::notRegular},
    };
    for (const auto &[path, status] : refused) {
        OutsideFile::Opened opened = OutsideFile::open(path);
        EXPECT_EQ(opened.status, status) << path.toStdString();
        EXPECT_EQ(opened.fd, -1);
        QFile file;
        EXPECT_FALSE(opened.into(file));
    }
    OutsideFile::Opened opened = OutsideFile::open(dir.filePath("ten"));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.fileSize, 10);
    OutsideFile::Opened moved = std::move(opened);
    // Read after the move on purpose: the source must give up the descriptor, or two owners would
    // close the same number.
    EXPECT_EQ(opened.fd, -1);
    QFile file;
    // From here the QFile closes the descriptor.
    ASSERT_TRUE(moved.into(file));
    EXPECT_EQ(moved.fd, -1) << "the file holds the descriptor now";
    EXPECT_EQ(file.readAll(), "0123456789");
}
