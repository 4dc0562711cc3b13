/*
 * Pins how an application's id and desktop-entry categories become one usage category, and how
 * categories convert to and from their stored text. The first test runs a table of inputs through
 * the classifier; the second checks the text conversion, the listing order and one colour.
 */
#include "UsageCategory.h"

#include <gtest/gtest.h>

TEST(UsageCategory, KeywordsThenDesktopCategories)
{
    // With an empty desktopCategories the id alone has to produce the expected category.
    struct Case {
        const char *id;
        QStringList desktopCategories;
        UsageCategory expected;
    };
    // Several rows fix precedence, not just matches. "org.terminal.mail" and "mail.terminal" both
    // give development, so a keyword's position in the id must not decide. Network with Email
    // gives communication while Network with FileTransfer gives browsing, so Email has to outrank
    // Network.
    const Case cases[] = {
        {"com.apple.dt.Xcode", {}, UsageCategory::development},
        {"org.XCODE.app", {}, UsageCategory::development},
        {"com.apple.MobileSMS", {}, UsageCategory::communication},
        {"com.googlecode.iterm2", {}, UsageCategory::development},
        {"com.google.Chrome", {}, UsageCategory::browsing},
        {"org.terminal.mail", {}, UsageCategory::development},
        {"mail.terminal", {}, UsageCategory::development},
        {"notes.finder", {}, UsageCategory::productivity},
        {"", {}, UsageCategory::other},
        {"org.example.Unheard", {}, UsageCategory::other},
        // The keyword table first, so an entry's own categories never override it.
        {"firefox-esr", {"Development"}, UsageCategory::browsing},
        // Desktop entries whose ids say nothing.
        {"org.gnome.Builder", {"Development", "IDE", "GNOME"}, UsageCategory::development},
        {"epiphany", {"Network", "WebBrowser"}, UsageCategory::browsing},
        {"org.gnome.Evolution", {"Network", "Email", "GNOME"}, UsageCategory::communication},
        {"libreoffice-writer", {"Office", "WordProcessor"}, UsageCategory::productivity},
        {"gimp", {"Graphics", "2DGraphics"}, UsageCategory::productivity},
        {"org.gnome.Nautilus", {"GNOME", "Utility", "Core", "FileManager"}, UsageCategory::utilities},
        {"xterm", {"System", "TerminalEmulator"}, UsageCategory::development},
        {"transmission-gtk", {"Network", "FileTransfer", "P2P"}, UsageCategory::browsing},
        {"vlc", {"AudioVideo", "Player"}, UsageCategory::other},
        {"supertux2", {"Game", "ArcadeGame"}, UsageCategory::other},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the printed id tells which row
    // failed.
    for (const Case &c : cases)
        EXPECT_EQ(UsageCategories::of(c.id, c.desktopCategories), c.expected) << c.id;
}

TEST(UsageCategory, RawValuesAreExactAndCasesInOrder)
{
    // Matching is case-sensitive, and unknown or empty text yields nullopt rather than falling
    // back to other.
    EXPECT_EQ(UsageCategories::fromRawValue("Development"), UsageCategory::development);
    EXPECT_EQ(UsageCategories::fromRawValue("development"), std::nullopt);
    EXPECT_EQ(UsageCategories::fromRawValue(""), std::nullopt);
    // List equality compares position by position, so reordering or adding a category fails here
    // until this list follows.
    const QList<UsageCategory> expected{UsageCategory::development,   UsageCategory::browsing,
                                        UsageCategory::communication, UsageCategory::productivity,
                                        UsageCategory::utilities,     UsageCategory::other};
    EXPECT_EQ(UsageCategories::allCases(), expected);
    // The round trip also requires distinct raw values: two categories sharing one text could not
    // both come back.
    for (UsageCategory category : UsageCategories::allCases())
        EXPECT_EQ(UsageCategories::fromRawValue(UsageCategories::rawValue(category)), category);
    EXPECT_EQ(UsageCategories::color(UsageCategory::productivity), QColor(77, 217, 150));
}
