#include "WindowIcon.h"

#include <QList>
#include <gtest/gtest.h>

namespace {
// One picture of _NET_WM_ICON: width, height, then its pixels (all `argb`, the first `first`).
void add(QList<quint32> &words, quint32 width, quint32 height, quint32 argb = 0xff00ff00, quint32 first = 0xff00ff00)
{
    words << width << height;
    for (quint32 i = 0; i < width * height; ++i)
        words << (i == 0 ? first : argb);
}

QList<quint32> icons(const QList<QSize> &sizes)
{
    QList<quint32> words;
    for (const QSize &size : sizes)
        add(words, quint32(size.width()), quint32(size.height()), 0xff000000u | quint32(size.width()));
    return words;
}
}

// Which picture is shown at 32 pixels, and at what size: the smallest at least 32, else the
// largest, made smaller to fit, never larger; what cannot be walked ends the list.
TEST(WindowIcon, PicksTheSmallestBigEnoughElseTheLargest)
{
    struct Case {
        const char *what;
        QList<quint32> words;
        QSize shown; // null: no picture
        int fromWidth = 0; // the width of the picture chosen (its pixels carry it in their blue)
    };
    QList<quint32> cutShort = icons({QSize(16, 16)});
    cutShort << 32 << 32 << 1 << 2 << 3;
    QList<quint32> headerCut = icons({QSize(48, 48)});
    headerCut << 16;
    QList<quint32> zeroSide = icons({QSize(24, 24)});
    zeroSide << 0 << 32;
    QList<quint32> huge = icons({QSize(20, 20)});
    huge << 0xffffffffu << 0xffffffffu << 5;
    const Case cases[] = {
        {"nothing", {}, QSize(), 0},
        {"the exact size", icons({QSize(16, 16), QSize(32, 32), QSize(48, 48)}), QSize(32, 32), 32},
        {"in any order", icons({QSize(128, 128), QSize(16, 16), QSize(64, 64)}), QSize(32, 32), 64},
        {"the next larger, fitted", icons({QSize(16, 16), QSize(48, 48)}), QSize(32, 32), 48},
        {"only smaller: the largest, not enlarged", icons({QSize(16, 16), QSize(24, 24)}), QSize(24, 24), 24},
        {"not square: the longer side fits", icons({QSize(64, 32)}), QSize(32, 16), 64},
        {"pixels cut short end the list", cutShort, QSize(16, 16), 16},
        {"a header cut short ends the list", headerCut, QSize(32, 32), 48},
        {"a zero side ends the list", zeroSide, QSize(24, 24), 24},
        {"a side past the largest ends the list", huge, QSize(20, 20), 20},
        {"only a broken header", {5}, QSize(), 0},
        {"only too large", {WindowIcon::largestSide + 1, 1, 0}, QSize(), 0},
    };
    for (const Case &c : cases) {
        const QImage image = WindowIcon::pick(c.words.constData(), c.words.size(), 32);
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.shown) << c.what;
        if (!image.isNull() && image.size() == QSize(c.fromWidth, c.fromWidth)) {
            EXPECT_EQ(qBlue(image.pixel(image.width() - 1, image.height() - 1)), c.fromWidth) << c.what;
        }
    }
    EXPECT_EQ(WindowIcon::sizes(huge.constData(), huge.size()), (QList<QSize>{QSize(20, 20)}));
    EXPECT_TRUE(WindowIcon::pick(nullptr, 10, 32).isNull());
}

// Each value is one pixel, 0xAARRGGBB, not premultiplied, row after row.
TEST(WindowIcon, PixelsAreStraightArgbRowByRow)
{
    QList<quint32> words{2, 2, 0xff112233, 0x80ff0000, 0x00000000, 0xff0000ff};
    const QImage image = WindowIcon::pick(words.constData(), words.size(), 32);
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.pixel(0, 0), 0xff112233u);
    EXPECT_EQ(image.pixelColor(1, 0).alpha(), 0x80);
    EXPECT_EQ(image.pixelColor(1, 0).red(), 0xff);
    EXPECT_EQ(image.pixelColor(0, 1).alpha(), 0);
    EXPECT_EQ(image.pixel(1, 1), 0xff0000ffu);
}
