#pragma once

#include <QList>
#include <QString>

// Inline Markdown of a quick note: backslash escapes, code spans, `*`/`_` emphasis and strong
// emphasis, `~~` strikethrough, `[text](destination "title")` links and `<scheme:…>`
// autolinks, after CommonMark's inline rules. Nothing else is markup: block marks ("# ",
// "- ", "> "), entities and HTML stay as typed, and so do runs of spaces and line breaks. The
// runs are drawn as they are (MarkdownText), never handed to a markup interpreter.
namespace InlineMarkdown {

enum Style { Emphasis = 1, Strong = 2, Strikethrough = 4, Code = 8 };

// A stretch of text with one look.
struct Run {
    QString text;
    int styles = 0;
    QString link; // the destination, "" outside links
    bool operator==(const Run &) const = default;
};

// The runs of `text`, neighbours with the same look joined; an empty text is one space, so an
// empty note still takes a line.
QList<Run> parse(const QString &text);

}
