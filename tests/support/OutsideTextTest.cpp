/*
 * Checks how OutsideText shortens long text for display: readable keeps line breaks and appends a
 * note, line turns breaks into spaces and ends in an ellipsis. Limits count UTF-16 units, and a
 * cut moves back to the nearest grapheme boundary.
 */
#include "OutsideText.h"

#include <gtest/gtest.h>

namespace {
// The note comes on top of the limit: "abcdef" cut at 4 gives "abcd" and then all of this.
const QString note = QStringLiteral("\n\n[The rest was cut: the text is too long to show here.]");
// Three surrogate pairs joined by two zero-width joiners: 3 × 2 + 2 = 8 units, shown as one
// character.
const QString family =
    QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // 8 units
}

TEST(OutsideText, AReadableTextIsCutBetweenGraphemesWithANote)
{
    struct Case {
        const char *name;
        QString text;
        qsizetype limit;
        QString expected;
    };
    // In the grapheme case the family spans units 2 to 10, so a limit of 6 falls inside it and the
    // cut goes back to 2.
    const Case cases[] = {
        {"fits", QStringLiteral("short\nreply"), 11, QStringLiteral("short\nreply")},
        {"cut", QStringLiteral("abcdef"), 4, QStringLiteral("abcd") + note},
        {"never inside a grapheme", QStringLiteral("ab") + family + QStringLiteral("cd"), 6,
         QStringLiteral("ab") + note},
        {"combining mark kept with its letter", QStringLiteral("xe\u0301y"), 2, QStringLiteral("x") + note},
        {"megabytes", QString(9'000'000, QLatin1Char('w')), 10000, QString(10000, QLatin1Char('w')) + note},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutsideText::readable(c.text, c.limit), c.expected) << c.name;
}

TEST(OutsideText, ALineHasNoBreaksAndEndsInAnEllipsisWhenCut)
{
    struct Case {
        const char *name;
        QString text;
        qsizetype limit;
        QString expected;
    };
    // Here the ellipsis counts towards the limit: a limit of 5 leaves four letters. Each break or
    // tab becomes its own space, so "\r\n\t" gives three.
    const Case cases[] = {
        {"fits", QStringLiteral("Berlin"), 64, QStringLiteral("Berlin")},
        {"breaks and tabs", QStringLiteral("New\nYork\r\n\tCity\u2028"), 64, QStringLiteral("New York   City ")},
        {"cut", QStringLiteral("abcdefgh"), 5, QStringLiteral("abcd\u2026")},
        {"exactly the limit", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {"never inside a grapheme", QStringLiteral("abc") + family + QStringLiteral("d"), 8,
         QStringLiteral("abc\u2026")},
        {"megabytes", QString(9'000'000, QLatin1Char('k')), 64, QString(63, QLatin1Char('k')) + QChar(0x2026)},
    };
    for (const Case &c : cases) {
        const QString line = OutsideText::line(c.text, c.limit);
        EXPECT_EQ(line, c.expected) << c.name;
        EXPECT_LE(line.size(), c.limit) << c.name;
    }
}
