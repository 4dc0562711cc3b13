/*
 * Runs LrcParser over single tags, single lines and a whole text. The parser takes no state from
 * one call to the next here; each test hands it a string and compares the returned lines by time
 * and text. Only the last test also compares the position numbers, since they depend on the
 * sorting.
 */
#include "LrcParser.h"

#include <gtest/gtest.h>

namespace {
// A lyric line without its position, for tests where the numbering doesn't matter.
struct Timed {
    double time;
    QString text;
};

std::vector<Timed> timed(const QString &lrc)
{
    std::vector<Timed> result;
    for (const LyricLine &line : LrcParser::parse(lrc))
        result.push_back({line.time, line.text});
    return result;
}
}

TEST(LrcParser, TagsAndTheirTimes)
{
    struct Case {
        const char *tag;
        double seconds; // < 0: not a tag
    };
    // Minutes take one or two digits, seconds exactly two, and a fraction one to three after a
    // point or a colon. So "[01:02:05]" is 60 + 2 + 0.05 = 62.05. Seconds above 59 are accepted as
    // they are: "[00:75]" is 75.
    const Case cases[] = {
        {"[01:02.5]", 62.5}, {"[01:02.50]", 62.5}, {"[01:02.500]", 62.5},     {"[01:02:05]", 62.05},
        {"[1:02]", 62.0},    {"[00:75]", 75.0},    {"[99:59.999]", 5999.999}, {"[001:02]", -1},
        {"[01:2]", -1},      {"[01:02.5000]", -1}, {"[ar:Band]", -1},         {"[offset:+500]", -1},
        {"[01:02.]", -1},    {"[٠١:٠٢]", -1}, // Arabic-Indic digits are not tag digits
    };
    for (const Case &c : cases) {
        const QList<LyricLine> lines = LrcParser::parse(QString::fromUtf8(c.tag) + QStringLiteral("words"));
        if (c.seconds < 0) {
            // Without a valid tag the whole line is dropped, words included.
            EXPECT_TRUE(lines.isEmpty()) << c.tag;
        } else {
            ASSERT_EQ(lines.size(), 1) << c.tag;
            EXPECT_DOUBLE_EQ(lines[0].time, c.seconds) << c.tag;
            EXPECT_EQ(lines[0].text, QStringLiteral("words")) << c.tag;
        }
    }
}

TEST(LrcParser, TextIsWhatFollowsTheLastTag)
{
    struct Case {
        const char *line;
        std::vector<Timed> expected;
    };
    // Each tag yields its own line, and all of them share the text after the last one. In the "a"
    // and "b" case the "a" stands between two tags and is lost, so both times get "b". A tag with
    // nothing after it still gives a line with empty text, while text without a tag gives none.
    const Case cases[] = {
        {"[00:10.00][00:20.00]Hello", {{10, "Hello"}, {20, "Hello"}}},
        {"[00:10.00]", {{10, ""}}},
        {"Intro [00:05.00] words", {{5, "words"}}},
        {"[00:01.00] \t spaced out \t ", {{1, "spaced out"}}},
        {"[00:03.00]a [00:04.00] b", {{3, "b"}, {4, "b"}}},
        {"no tag here", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const auto got = timed(QString::fromUtf8(c.line));
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.line;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].time, c.expected[i].time) << c.line;
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.line;
        }
    }
}

TEST(LrcParser, SortsStablyByTimeAndNumbersInThatOrder)
{
    // Each kind of line end appears once or more: LF, CR LF, a lone CR, and the Unicode line and
    // paragraph separators. The two metadata tags must add no lines, and the offset must not shift
    // the times.
    const QString lrc = QStringLiteral("[ar:Band]\n[00:30.00]third\r\n[00:10.00]first\r[00:20.00]second a\u2028"
                                       "[00:20.00]second b\u2029[00:05.00][00:40.00]both\n[offset:100]\n");
    const QList<LyricLine> lines = LrcParser::parse(lrc);
    // Each entry is position, time and text. The two lines at 20 seconds keep the order they had
    // in the text, and the double tag is split, with "both" first at 5 and last at 40.
    const QList<LyricLine> expected = {
        {0, 5, "both"}, {1, 10, "first"}, {2, 20, "second a"}, {3, 20, "second b"}, {4, 30, "third"}, {5, 40, "both"},
    };
    EXPECT_EQ(lines, expected);
}
