#include "ImageDecoding.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// The image plugins of this process that are mapped.
QStringList loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int at = line.indexOf("/imageformats/");
        if (at >= 0 && !found.contains(QString::fromUtf8(line.mid(at))))
            found.append(QString::fromUtf8(line.mid(at)));
    }
    return found;
}
}

// Kept first: a later guess in the same process loads every plugin. The pictures are literal
// bytes, since Qt's writers load the plugins too.
TEST(ImageDecoding, NamedFormatsDecodeWithoutLoadingOtherPlugins)
{
    // Two pixels, (200, 40, 10) then (10, 220, 30), as PNG, BMP and XPM.
    const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000f49444154789c6338a1c1c575470e00"
        "079b01ffcb53d54d0000000049454e44ae426082");
    const QByteArray bmp = QByteArray::fromHex(
        "424d3e0000000000000036000000280000000200000001000000010018000000000008000000130b0000130b0000000000000000"
        "00000a28c81edc0a0000");
    const QByteArray xpm(
        "/* XPM */\nstatic const char *p[] = {\"2 1 2 1\", \"a c #C8280A\", \"b c #0ADC1E\", \"ab\"};\n");
    for (const QByteArray &bytes : {png, bmp, xpm}) {
        const QImage decoded = ImageDecoding::fromData(bytes);
        ASSERT_EQ(decoded.size(), QSize(2, 1)) << bytes.left(9).toStdString();
        EXPECT_EQ(decoded.pixel(0, 0) & 0xffffff, 0xc8280au) << bytes.left(9).toStdString();
        EXPECT_EQ(decoded.pixel(1, 0) & 0xffffff, 0x0adc1eu) << bytes.left(9).toStdString();
    }
    EXPECT_EQ(loadedImagePlugins(), QStringList());
    // A 1x1 white GIF: its own plugin and no other.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,"
                         "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         35);
    const QImage white = ImageDecoding::fromData(gif);
    ASSERT_EQ(white.size(), QSize(1, 1));
    EXPECT_EQ(white.pixel(0, 0) & 0xffffff, 0xffffffu);
    const QStringList plugins = loadedImagePlugins();
    EXPECT_TRUE(plugins.isEmpty() || plugins == QStringList{QStringLiteral("/imageformats/libqgif.so")})
        << plugins.join(QLatin1Char(' ')).toStdString();
}

TEST(ImageDecoding, FormatsBySignature)
{
    const struct {
        QByteArray head;
        QByteArray format;
    } cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), "png"},
        {QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10), "jpeg"},
        {"GIF87a..", "gif"},
        {"GIF89a..", "gif"},
        {QByteArray("BM6\0\0\0", 6), "bmp"},
        {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "webp"},
        {"  /* XPM */\nstatic char", "xpm"},
        {QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), ""},
        {"P6\n1 1\n255\n", ""},
        {"\x89PN", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImageDecoding::formatOf(c.head), c.format) << c.head.toHex().toStdString();
}

TEST(ImageDecoding, UnsignedDataIsStillGuessedAndGarbageGivesNothing)
{
    // PPM has no signature of ours: Qt's guess still reads it.
    const QImage ppm = ImageDecoding::fromData(QByteArray("P3\n1 1\n255\n0 255 0\n"));
    ASSERT_EQ(ppm.size(), QSize(1, 1));
    EXPECT_EQ(ppm.pixel(0, 0), qRgb(0, 255, 0));
    // A PNG signature over anything else is not a picture.
    EXPECT_TRUE(ImageDecoding::fromData(QByteArray("\x89PNG\r\n\x1a\nnot a png at all", 24)).isNull());
    EXPECT_TRUE(ImageDecoding::fromData(QByteArray()).isNull());
}
