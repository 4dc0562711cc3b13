#include "design/PlanLooks.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
enum Palette { Blue, Amber, Mint, Violet, Coral };
}

TEST(NoteAccent, PicksThePaletteEntryOfTheWrappingHash)
{
    const struct {
        QString text;
        int index;
    } cases[] = {
        {"", Amber},
        {"General", Blue},
        {"Work", Blue},
        {"Ideas", Amber},
        {"abc", Coral},
        {"Reminders", Mint},
        {"Notes", Violet},
        {QString::fromUtf8("Jot a note\u2026"), Violet}, // hashed over UTF-8: the ellipsis is three bytes
        {"Delete note", Blue}, // wraps to a negative h
        {"Choose a category", Amber}, // wraps back to a positive h
    };
    for (const auto &c : cases)
        EXPECT_EQ(noteAccentIndex(c.text), c.index) << c.text.toStdString();
}

TEST(NoteAccent, GivesColoursAndHandlesEveryHashValue)
{
    EXPECT_EQ(noteAccent("General"), QColor(94, 160, 255));
    EXPECT_EQ(noteAccent("abc"), QColor(232, 120, 84));
    EXPECT_NE(noteAccentIndex("Work"), noteAccentIndex("work")); // no case folding
    // 2^63 mod 5 = 3; the magnitude of the most negative value has no signed form.
    EXPECT_EQ(noteAccentIndexForHash(std::numeric_limits<std::int64_t>::min()), 3);
    EXPECT_EQ(noteAccentIndexForHash(-7), 2);
    EXPECT_EQ(noteAccentIndexForHash(std::numeric_limits<std::int64_t>::max()), 2);
}

TEST(NoteAccent, GreenGradientAndInk)
{
    const QLinearGradient &g = halynGreenGradient();
    ASSERT_EQ(g.stops().size(), 2);
    EXPECT_EQ(g.stops()[0].second, QColor(0x56, 0xE0, 0x6D));
    EXPECT_EQ(g.stops()[1].second, QColor(0x3C, 0xC4, 0x57));
    EXPECT_EQ(g.start(), QPointF(0.5, 0));
    EXPECT_EQ(g.finalStop(), QPointF(0.5, 1));
    EXPECT_EQ(halynGreenInk(), QColor(0x06, 0x21, 0x0F));
}
