#include "IconFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A red disc on nothing, 48 units a side.
const QByteArray disc = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                        "viewBox=\"0 0 48 48\"><circle cx=\"24\" cy=\"24\" r=\"20\" fill=\"#ff0000\"/></svg>\n";

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}
}

// Icons come as PNG, SVG or XPM (and, by path, any picture): each decoded at the size asked for,
// an SVG drawn there rather than scaled, so it is as sharp at 96 pixels as at 16.
TEST(IconFile, DecodesEachFormatAtTheSizeAskedFor)
{
    QTemporaryDir dir;
    QImage square(32, 32, QImage::Format_ARGB32);
    square.fill(Qt::blue);
    ASSERT_TRUE(square.save(dir.filePath("app.png"), "PNG"));
    ASSERT_TRUE(square.save(dir.filePath("app.xpm"), "XPM"));
    write(dir.filePath("app.svg"), disc);

    EXPECT_EQ(IconFile::read(dir.filePath("app.png"), QSize(16, 16)).size(), QSize(16, 16));
    EXPECT_EQ(IconFile::read(dir.filePath("app.png"), QSize()).size(), QSize(32, 32));
    EXPECT_EQ(IconFile::read(dir.filePath("app.xpm"), QSize(24, 24)).pixelColor(12, 12), QColor(Qt::blue));
    for (const int side : {16, 44, 96}) {
        const QImage drawn = IconFile::read(dir.filePath("app.svg"), QSize(side, side));
        ASSERT_EQ(drawn.size(), QSize(side, side)) << "Qt's SVG image plugin (Debian: libqt6svg6) is missing";
        EXPECT_EQ(drawn.pixelColor(side / 2, side / 2), QColor(Qt::red)) << side;
        // The disc covers π·(20/48)² of the square: drawn, not blank.
        EXPECT_NEAR(opaquePixels(drawn), 3.14159 * side * side * 400 / 2304, side * 4) << side;
    }
    EXPECT_EQ(IconFile::read(dir.filePath("app.svg"), QSize()).size(), QSize(48, 48));
}

// What is not a regular file under the cap is never opened for reading: a FIFO nobody writes (a
// plain open waits for good), a link to one, a folder, a file over the cap.
TEST(IconFile, ReadsOnlyARegularFileUnderTheCap)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("stuck.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("link.png")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.svg")));
    QFile huge(dir.filePath("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(IconFile::maxBytes + 1));
    huge.close();
    for (const char *name : {"stuck.png", "link.png", "folder.svg", "huge.png", "missing.png"})
        EXPECT_TRUE(IconFile::read(dir.filePath(name), QSize(16, 16)).isNull()) << name;
}

// An SVG is drawn only when it names no other file: Qt would open an <image>'s file itself,
// with a plain open (a FIFO there would stop the reader for good).
TEST(IconFile, AnSvgThatWouldOpenAnotherFileIsNotDrawn)
{
    struct Case {
        const char *name;
        QByteArray svg;
        bool drawn;
    };
    const QByteArray open = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" height=\"8\">";
    const QByteArray dot = "<rect width=\"8\" height=\"8\" fill=\"red\"/>";
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && pixel.save(&buffer, "PNG"));
    const QByteArray embedded = " data:image/png;base64," + png.toBase64();
    const Case cases[] = {
        {"plain", open + dot + "</svg>", true},
        {"embedded picture", open + dot + "<image width=\"1\" height=\"1\" xlink:href=\"" + embedded + "\"/></svg>",
         true},
        {"linked file", open + dot + "<image xlink:href=\"/tmp/stuck.png\"/></svg>", false},
        {"linked relative file", open + dot + "<image href=\"stuck.png\"/></svg>", false},
        {"prefixed", open + dot + "<svg:image other:href=\"file:///tmp/stuck.png\"/></svg>", false},
        {"through an entity",
         "<!DOCTYPE svg [<!ENTITY where \"/tmp/stuck.png\">]>" + open + dot + "<image xlink:href=\"&where;\"/></svg>",
         false},
        {"after malformed text", open + dot + "<g></svg><image xlink:href=\"/tmp/stuck.png\"/>", false},
        {"compressed", QByteArray("\x1f\x8b\x08\x00", 4) + open, false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        EXPECT_EQ(IconFile::isSelfContainedSvg(c.svg), c.drawn) << c.name;
        write(dir.filePath("icon.svg"), c.svg);
        EXPECT_EQ(!IconFile::read(dir.filePath("icon.svg"), QSize(8, 8)).isNull(), c.drawn) << c.name;
    }
}

namespace {
// Runs `read` on a thread of its own and waits at most 10 s for it. A reader stuck in open(2) on
// `fifo` (nobody writes it) is then let go, by opening the FIFO for writing until it has come
// back, so the test ends either way. Whether it came back in time.
bool returnsPromptly(const QString &fifo, const std::function<void()> &read)
{
    auto done = std::async(std::launch::async, read);
    const bool prompt = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close(fd);
    return prompt;
}
}

// The bytes decide how a file is decoded, not its name: SVG text is checked wherever it lies (Qt
// would otherwise guess its way into its SVG reader, which opens a linked FIFO and waits for
// good), and a picture under another format's name is still drawn.
TEST(IconFile, TheBytesDecideTheFormatAndEverySvgIsChecked)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("stuck");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray open = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" height=\"8\">"
                            "<rect width=\"8\" height=\"8\" fill=\"red\"/>";
    const QByteArray linked = open + "<image width=\"8\" height=\"8\" xlink:href=\"" + fifo.toUtf8() + "\"/></svg>";
    const QByteArray drawn = open + "</svg>";
    QImage square(8, 8, QImage::Format_ARGB32);
    square.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && square.save(&buffer, "PNG"));
    struct Case {
        const char *name;
        QByteArray bytes;
        bool decoded;
    };
    const Case cases[] = {
        {"linked.png", linked, false}, {"linked.svgz", linked, false}, {"linked.icon", linked, false},
        {"square.png", png, true},     {"drawn.svg", drawn, true},     {"square.svg", png, true},
        {"drawn.icon", drawn, true},
    };
    for (const Case &c : cases) {
        write(dir.filePath(c.name), c.bytes);
        for (const IconFile::Fit fit : {IconFile::Fit::icon, IconFile::Fit::picture}) {
            const std::string what = c.name + std::string(fit == IconFile::Fit::icon ? " as an icon" : " as a picture");
            QImage image;
            EXPECT_TRUE(returnsPromptly(fifo, [&] { image = IconFile::read(dir.filePath(c.name), QSize(8, 8), fit); }))
                << what << " did not come back within 10 s";
            EXPECT_EQ(!image.isNull(), c.decoded) << what;
            if (c.decoded && !image.isNull())
                EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::red)) << what;
        }
    }
}
