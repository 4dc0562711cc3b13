#pragma once

#include <QString>

// Texts from outside (a server's answer, another program's property), bounded where they enter
// so no view lays out megabytes. Both cut between graphemes and look at no more of the text
// than they keep, so a text of megabytes costs what the kept part costs.
namespace OutsideText {
// `text` when it has at most `limit` UTF-16 units; else the most whole graphemes that fit,
// then a blank line and a note that the rest was cut.
QString readable(const QString &text, qsizetype limit);
// `text` as one line: line breaks, tabs and other control characters become spaces, and a text
// longer than `limit` UTF-16 units keeps the graphemes that fit before "…".
QString line(const QString &text, qsizetype limit);
}
