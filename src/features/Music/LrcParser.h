#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One timed line of synced lyrics: its place in time order (from 0), when it starts, its text.
struct LyricLine {
    int id = 0;
    double time = 0; // seconds from the start of the track
    QString text; // may be empty
    bool operator==(const LyricLine &) const = default;
};

// LRC text to timed lines. A line counts when it holds at least one [m:ss], [mm:ss.f…] or
// [mm:ss:f…] tag; its text is what follows the last tag. A line with several tags gives one
// entry per tag. Metadata tags ([ar:…], [offset:…]) are not time tags and are ignored.
namespace LrcParser {
// Sorted by time (stable: equal times keep their order in the text), numbered from 0.
QList<LyricLine> parse(const QString &text);
}
