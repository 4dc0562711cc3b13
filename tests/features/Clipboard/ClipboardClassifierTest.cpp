#include "ClipboardClassifier.h"

#include <gtest/gtest.h>

using K = ClipboardKind;

TEST(ClipboardClassifier, KindOfTrimmedText)
{
    struct Case {
        const char *text;
        ClipboardKind kind;
    } cases[] = {
        {"https://example.com/a?b=c", K::Link},
        {"HTTPS://EXAMPLE.COM", K::Link}, // the scheme in any case
        {"Http://example.com", K::Link},
        {"ftp://example.com", K::Text},
        {"https://exa mple.com", K::Text}, // white space: never a link
        {"https://[x]/f(x)=[1];", K::Code}, // white-space-free but rejected by the parser: code test
        {"https://a.com/%zz", K::Text}, // rejected by the parser, no code
        {"www.example.com", K::Text},
        {"#abc", K::Color},
        {"#A1B2C3", K::Color},
        {"#a1b2c3d4", K::Color},
        {"#abcd", K::Text},
        {"#a1b2c", K::Text},
        {"#ggg", K::Text},
        {"# abc", K::Text},
        {"#abc;", K::Text},
        {"abc", K::Text},
        {"f(a, b);", K::Code}, // three symbols and "("
        {"a = b; c = d;", K::Text}, // four symbols, no "(" or "{"
        {"x = {1};", K::Code},
        {"a()", K::Text}, // two symbols on one line
        {"if (a) {\n}", K::Code},
        {"a = 1\nb = 2", K::Code}, // two lines, two symbols
        {"a = 1\nb", K::Text}, // two lines, one symbol
        {"a = 1\r\nb = 2", K::Code}, // CRLF counts as a line feed
        {"Hello, world.", K::Text},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClipboardClassifier::classify(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST(ClipboardClassifier, SingleLineCodeStopsAt120Characters)
{
    const QString code = QStringLiteral("f(a, b);");
    const QString at120 = code + QString(120 - code.size(), u'x');
    EXPECT_TRUE(ClipboardClassifier::looksLikeCode(at120));
    EXPECT_FALSE(ClipboardClassifier::looksLikeCode(at120 + u'x'));
    // Characters, not UTF-16 units: 112 emoji after the code are 224 units but 120 characters.
    QString emoji = code;
    for (int i = 0; i < 112; ++i)
        emoji += QString::fromUtf8("😀");
    EXPECT_TRUE(ClipboardClassifier::looksLikeCode(emoji));
    // Over lines there is no length limit.
    EXPECT_TRUE(ClipboardClassifier::looksLikeCode(QString(500, u'x') + QStringLiteral("\n()")));
}

TEST(ClipboardClassifier, StableHashIsSignedFnv1a)
{
    struct Case {
        QByteArray bytes;
        qint64 hash;
    } cases[] = {
        {"", qint64(0xcbf29ce484222325ULL)}, // the offset basis
        {"", -3750763034362895579LL},        {"a", qint64(0xaf63dc4c8601ec8cULL)},
        {"foobar", -8821353812377114648LL},  {"/tmp/a\n/tmp/b", 1092078719599224392LL}, // positive reading
        {"\xc3\xa9", 775207407765167617LL}, // bytes, not characters
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClipboardClassifier::stableHash(c.bytes), c.hash) << c.bytes.toStdString();
}

TEST(ClipboardClassifier, PrefixCountsGraphemeClusters)
{
    // "e" with a combining acute accent is one character of two units; a family emoji is one
    // character of eleven.
    const QString accented = QStringLiteral("e\u0301");
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
    QString text;
    for (int i = 0; i < 25000; ++i)
        text += (i % 2) ? accented : family;
    const QString cut = ClipboardClassifier::prefix(text, ClipboardClassifier::maxTextCharacters);
    EXPECT_EQ(ClipboardClassifier::characterCount(cut), 20000);
    EXPECT_EQ(cut.size(), 10000 * accented.size() + 10000 * family.size());
    EXPECT_TRUE(text.startsWith(cut));

    EXPECT_EQ(ClipboardClassifier::prefix(QStringLiteral("short"), 20000), QStringLiteral("short"));
    EXPECT_EQ(ClipboardClassifier::prefix(QStringLiteral("short"), 0), QString());
    const QString exact(20000, u'a');
    EXPECT_EQ(ClipboardClassifier::prefix(exact + QStringLiteral("b"), 20000), exact);
}

TEST(ClipboardClassifier, FileLabels)
{
    struct Case {
        QStringList paths;
        const char *label;
    } cases[] = {
        {{"/home/u/report.pdf"}, "report.pdf"},
        {{"/home/u/Photos/"}, "Photos"},
        {{"/"}, "/"},
        {{"/a/x", "/b/y"}, "2 items — x, y"},
        {{"/a/1", "/a/2", "/a/3", "/a/4"}, "4 items — 1, 2, 3"},
        {{"/a/1", "/a/2", "/a/3", "/a/4", "/a/5"}, "5 items — 1, 2, 3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClipboardClassifier::fileLabel(c.paths), QString::fromUtf8(c.label)) << c.label;
}

TEST(ClipboardClassifier, FileListsKeepLocalFilesOnly)
{
    // A NUL would end the path early in the system's file calls: such a URI names no file.
    const QByteArray uriList = "# copied\r\nfile:///home/u/a%20b.txt\r\nhttps://example.com/x\r\n"
                               "file:///home/u/secret%00/../decoy\r\nfile:///tmp/%C3%A9\r\n\r\n";
    EXPECT_EQ(ClipboardClassifier::filePathsFromUriList(uriList),
              QStringList({QStringLiteral("/home/u/a b.txt"), QString::fromUtf8("/tmp/é")}));
    EXPECT_TRUE(ClipboardClassifier::filePathsFromUriList("https://example.com\n").isEmpty());

    EXPECT_EQ(ClipboardClassifier::filePathsFromGnomeCopiedFiles("cut\nfile:///a\nfile:///b"),
              QStringList({QStringLiteral("/a"), QStringLiteral("/b")}));
    EXPECT_TRUE(ClipboardClassifier::filePathsFromGnomeCopiedFiles("file:///a\nfile:///b").isEmpty());
    EXPECT_TRUE(ClipboardClassifier::filePathsFromGnomeCopiedFiles("copy\nfile:///a%00b").isEmpty());
}
