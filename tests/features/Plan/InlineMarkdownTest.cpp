/*
 * Checks that a line of Markdown is split into runs of text, each with its style bits and an
 * optional link. Inline marks are consumed and turned into styles, while block syntax, unbalanced
 * markers and HTML come through as typed. The cases are compared as flattened strings, and a last
 * test feeds in a long row of openers without a single closer.
 */
#include "InlineMarkdown.h"

#include <gtest/gtest.h>

using MdRun = InlineMarkdown::Run;
using InlineMarkdown::Code;
using InlineMarkdown::Emphasis;
using InlineMarkdown::Strikethrough;
using InlineMarkdown::Strong;

namespace {
// Writes each run as [text|styles], with |link added when there is one; the run for [**x**](<a b>)
// ends in "|a b]". Run borders show in the result, so two neighbouring runs of the same style do
// not equal one merged run.
std::string describe(const QList<MdRun> &runs)
{
    std::string out;
    for (const MdRun &r : runs) {
        out += "[" + r.text.toStdString() + "|" + std::to_string(r.styles);
        if (!r.link.isEmpty())
            out += "|" + r.link.toStdString();
        out += "]";
    }
    return out;
}
}

TEST(InlineMarkdown, StylesInlineMarksAndLeavesTheRestAsTyped)
{
    // The expected lists also fix how text is merged: literal brackets join the plain text around
    // them, as in ", [links]." after the code run. A code span loses the one space inside each
    // fence, so "`` a`b ``" gives "a`b". Angle brackets let a destination contain a space. Empty
    // input still yields one run, holding a single space.
    const struct {
        const char *text;
        QList<MdRun> runs;
    } cases[] = {
        {"a **bold** b", {{"a ", 0, {}}, {"bold", Strong, {}}, {" b", 0, {}}}},
        {"__strong__ and _em_", {{"strong", Strong, {}}, {" and ", 0, {}}, {"em", Emphasis, {}}}},
        {"***both***", {{"both", Strong | Emphasis, {}}}},
        {"~~gone~~ ~one~", {{"gone", Strikethrough, {}}, {" ~one~", 0, {}}}},
        {"use `x  *y*` now", {{"use ", 0, {}}, {"x  *y*", Code, {}}, {" now", 0, {}}}},
        {"`` a`b ``", {{"a`b", Code, {}}}},
        {"see [docs](https://e.org/a_(b) \"T\")!", {{"see ", 0, {}}, {"docs", 0, "https://e.org/a_(b)"}, {"!", 0, {}}}},
        {"[**x**](<a b>)", {{"x", Strong, "a b"}}},
        {"<https://e.org/?q=1>", {{"https://e.org/?q=1", 0, "https://e.org/?q=1"}}},
        // Block syntax, runs of spaces and line breaks stay as typed.
        {"# heading", {{"# heading", 0, {}}}},
        {"- item\n  1. two   spaces", {{"- item\n  1. two   spaces", 0, {}}}},
        // Unbalanced or non-flanking markers are literal.
        {"**open and *half", {{"**open and *half", 0, {}}}},
        {"2 * 3 * 4", {{"2 * 3 * 4", 0, {}}}},
        {"snake_case_name", {{"snake_case_name", 0, {}}}},
        {"`never closed", {{"`never closed", 0, {}}}},
        // Brackets without a destination keep their brackets; no link within a link.
        {"**bold**, `code`, [links].",
         {{"bold", Strong, {}}, {", ", 0, {}}, {"code", Code, {}}, {", [links].", 0, {}}}},
        {"[a [b](c) d](e)", {{"[a ", 0, {}}, {"b", 0, "c"}, {" d](e)", 0, {}}}},
        {"[x](no closing", {{"[x](no closing", 0, {}}}},
        // Escapes.
        {R"(\*not\* \\ \a)", {{R"(*not* \ \a)", 0, {}}}},
        // Markup of other languages is text.
        {"<b>x</b> &amp; <script>", {{"<b>x</b> &amp; <script>", 0, {}}}},
        {"", {{" ", 0, {}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(InlineMarkdown::parse(QString::fromUtf8(c.text))), describe(c.runs)) << c.text;
}

TEST(InlineMarkdown, SurvivesDeepAndLongInput)
{
    QString deep;
    // Five openers repeated 5000 times make 25,000 characters, none of them closed. Recursion per
    // opener or a rescan of the rest for each one would show up here as a crash or a very long
    // run.
    for (int i = 0; i < 5000; ++i)
        deep += "[*_`(";
    const auto runs = InlineMarkdown::parse(deep);
    QString joined;
    for (const MdRun &r : runs)
        joined += r.text;
    EXPECT_FALSE(joined.isEmpty());
    // The parser may drop marks but must not repeat text while falling back from an opener that
    // has no partner.
    EXPECT_LE(joined.size(), deep.size());
}
