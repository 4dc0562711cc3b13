#include "ClipboardTileSource.h"

#include "CatalogFeatures.h"
#include "Lucide.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

TEST(ClipboardTileSource, LabelAndGlyphByKind)
{
    struct Case {
        ClipboardKind kind;
        std::optional<QString> text;
        std::optional<QStringList> files;
        QString label;
    };
    const Case cases[] = {
        {ClipboardKind::Image, QStringLiteral("ignored"), std::nullopt, "Image"},
        {ClipboardKind::File, std::nullopt, QStringList{"/home/a/report.pdf", "/home/a/b.png", "/tmp/c"},
         "report.pdf +2"},
        {ClipboardKind::File, std::nullopt, QStringList{"/home/a/Photos/"}, "Photos"},
        {ClipboardKind::File, std::nullopt, std::nullopt, "Files"},
        {ClipboardKind::File, std::nullopt, QStringList{}, "Files"},
        {ClipboardKind::Text, QStringLiteral("  \n \n "), std::nullopt, "Text"},
        {ClipboardKind::Text, std::nullopt, std::nullopt, "Text"},
        {ClipboardKind::Text, QStringLiteral("first\nsecond"), std::nullopt, "first second"},
        {ClipboardKind::Link, QStringLiteral(" https://example.org\t"), std::nullopt, "https://example.org"},
        {ClipboardKind::Color, QStringLiteral("#FF8800"), std::nullopt, "#FF8800"},
        {ClipboardKind::Code, QStringLiteral("int x;\n"), std::nullopt, "int x;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClipboardTileSource::clipLabel(c.kind, c.text, c.files), c.label) << c.label.toStdString();
    const std::pair<ClipboardKind, QStringList> glyphs[] = {
        {ClipboardKind::Text, Lucide::text()},     {ClipboardKind::Link, Lucide::link()},
        {ClipboardKind::Image, Lucide::cam()},     {ClipboardKind::File, Lucide::folder()},
        {ClipboardKind::Color, Lucide::pipette()}, {ClipboardKind::Code, Lucide::dev()},
    };
    for (const auto &[kind, glyph] : glyphs)
        EXPECT_EQ(ClipboardTileSource::clipGlyph(kind), glyph) << int(kind);
}

TEST(ClipboardTileSource, RowsAreTheNewestThreeAndACopyMovesTheCopiedMark)
{
    ManualScheduler time;
    time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
    CatalogFeatures set{time};
    auto &clipboard = set.get<ClipboardManager>();
    clipboard.start();
    const auto settle = [&] {
        do {
            time.advance(0);
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
        } while (clipboard.hasPendingWork());
    };
    const auto column = [](KeyedListModel *rows, const char *role) {
        QStringList values;
        for (int i = 0; i < rows->count(); ++i)
            values << rows->get(i).value(QString::fromLatin1(role)).toString();
        return values;
    };
    ClipboardTileSource tile;
    tile.setClipboard(&clipboard);
    EXPECT_EQ(tile.rows()->count(), 0);
    for (const char *text : {"one", "two", "three", "four", "five"}) {
        set.layers.clipboard.offer({{QStringLiteral("text/plain;charset=utf-8"), QByteArray(text)}},
                                   QString::fromLatin1(text));
        settle();
        time.advance(5);
    }
    ASSERT_EQ(column(tile.rows(), "label"), QStringList({"five", "four", "three"}));
    EXPECT_EQ(column(tile.rows(), "copied"), QStringList({"false", "false", "false"}));

    tile.copy(tile.rows()->get(1).value("itemId").toString());
    settle();
    EXPECT_EQ(column(tile.rows(), "label"), QStringList({"four", "five", "three"}));
    EXPECT_EQ(column(tile.rows(), "copied"), QStringList({"true", "false", "false"}));
    // Another copy within the 1.2 s moves the mark at once.
    tile.copy(tile.rows()->get(2).value("itemId").toString());
    settle();
    EXPECT_EQ(column(tile.rows(), "label"), QStringList({"three", "four", "five"}));
    EXPECT_EQ(column(tile.rows(), "copied"), QStringList({"true", "false", "false"}));
    time.advance(1.3);
    EXPECT_EQ(column(tile.rows(), "copied"), QStringList({"false", "false", "false"}));
    QThreadPool::globalInstance()->waitForDone();
}
