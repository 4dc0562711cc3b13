/*
 * Checks how the content of a drag is sorted into files, image bytes or web links. fromMimeData
 * reads the data itself, and local files win over the rest. acceptsFormats sees format names
 * alone, so a yes from it doesn't promise a result: a javascript link arrives as text/uri-list and
 * still gives nothing.
 */
#include "ShelfProvider.h"

#include <gtest/gtest.h>

#include <QMimeData>

namespace {
using Kind = ShelfProvider::Kind;
}

TEST(ShelfProvider, FilesComeBeforeImagesAndLinks)
{
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/a")), QUrl::fromLocalFile(QStringLiteral("/tmp/one.txt")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/two.png"))});
    data.setData(QStringLiteral("image/png"), QByteArray("png-bytes"));

    const QList<ShelfProvider> providers = ShelfProvider::fromMimeData(data);
    ASSERT_EQ(providers.size(), 2);
    EXPECT_EQ(providers[0].kind, Kind::file);
    EXPECT_EQ(providers[0].url.toLocalFile(), QStringLiteral("/tmp/one.txt"));
    EXPECT_EQ(providers[1].url.toLocalFile(), QStringLiteral("/tmp/two.png"));
}

TEST(ShelfProvider, ImageDataWithoutFilesIsOneImage)
{
    QMimeData data;
    data.setData(QStringLiteral("image/png"), QByteArray("png-bytes"));
    const QList<ShelfProvider> providers = ShelfProvider::fromMimeData(data);
    ASSERT_EQ(providers.size(), 1);
    EXPECT_EQ(providers[0].kind, Kind::image);
    // The bytes are passed on as they came. These aren't a real PNG, so a step that decoded them
    // would lose them.
    EXPECT_EQ(providers[0].imageData, QByteArray("png-bytes"));
    EXPECT_EQ(providers[0].imageFormat, QStringLiteral("image/png"));
}

TEST(ShelfProvider, OnlyWebLinksAreTaken)
{
    struct Case {
        const char *name;
        QList<QUrl> urls;
        QString text;
        int expected;
    } cases[] = {
        {"https link", {QUrl(QStringLiteral("https://example.org/x"))}, {}, 1},
        {"javascript link", {QUrl(QStringLiteral("javascript:alert(1)"))}, {}, 0},
        {"link as text", {}, QStringLiteral(" https://example.org/page "), 1},
        {"plain text", {}, QStringLiteral("just words"), 0},
        {"file scheme in text", {}, QStringLiteral("file:///etc/passwd"), 0},
    };
    for (const Case &c : cases) {
        QMimeData data;
        // Leaves a format out when the case has none of it, so the text cases show that links are
        // looked for in text when there are no URLs.
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        if (!c.text.isEmpty())
            data.setText(c.text);
        const QList<ShelfProvider> providers = ShelfProvider::fromMimeData(data);
        EXPECT_EQ(providers.size(), c.expected) << c.name;
        for (const ShelfProvider &p : providers)
            EXPECT_EQ(p.kind, Kind::url) << c.name;
    }
}

TEST(ShelfProvider, AcceptsOnlyFileImageOrUrlDrags)
{
    EXPECT_TRUE(ShelfProvider::acceptsFormats({QStringLiteral("text/uri-list")}));
    EXPECT_TRUE(ShelfProvider::acceptsFormats({QStringLiteral("text/plain"), QStringLiteral("image/jpeg")}));
    // Text alone is refused, although fromMimeData would take a web link found in it.
    EXPECT_FALSE(ShelfProvider::acceptsFormats({QStringLiteral("text/plain")}));
    EXPECT_FALSE(ShelfProvider::acceptsFormats({}));
}
