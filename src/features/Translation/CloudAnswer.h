#pragma once

#include <QByteArray>
#include <QString>

// The web translation endpoint's answer, apart from the network (fuzzed in memory): the first
// element of the top-level array lists the segments; each segment that is an array starting with
// a text gives that text; the texts are joined as they stand, cut past maxTextLength with a note.
namespace CloudAnswer {
// An answer holds the translation and the source once more, each split into segments: a text
// of tens of thousands of characters fits. A translation is shown up to a length a person reads.
constexpr qint64 maxAnswerBytes = 256 * 1024;
constexpr qsizetype maxTextLength = 10000;

struct Parsed {
    enum class Kind { Text, Failure, NotJson };
    Kind kind = Kind::Failure;
    QString text;
    // The JSON reader's own words, for NotJson.
    QString jsonError;
    friend bool operator==(const Parsed &, const Parsed &) = default;
};
Parsed parse(const QByteArray &body);
}
