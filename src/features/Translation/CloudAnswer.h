#pragma once

#include <QByteArray>
#include <QString>

// The web translation endpoint's answer, apart from the network (fuzzed in memory): the first
// element of the top-level array lists the segments; each segment that is an array starting with
// a text gives that text; the texts are joined as they stand.
namespace CloudAnswer {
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
