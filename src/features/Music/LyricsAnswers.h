#pragma once

#include "LrcParser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>

// What the lyrics pane shows.
struct LyricsState {
    enum class Kind { synced, plain, idle, loading, unavailable };
    Kind kind = Kind::idle;
    QList<LyricLine> lines; // synced: never empty, sorted by time
    QStringList plain; // plain: one entry per line, empty lines kept

    static LyricsState synced(QList<LyricLine> lines) { return {Kind::synced, std::move(lines), {}}; }
    static LyricsState plainText(QStringList lines) { return {Kind::plain, {}, std::move(lines)}; }
    static LyricsState of(Kind kind) { return {kind, {}, {}}; }
    bool operator==(const LyricsState &) const = default;
};

// The lyrics service's answers, read: what a record holds, and which search record fits a track.
namespace LyricsAnswers {
// The body of an exact lookup as its record; nothing when it is not a JSON object.
std::optional<QJsonObject> record(const QByteArray &body);
// The body of a search as its records; nothing when it is not a JSON array.
std::optional<QJsonArray> records(const QByteArray &body);
// One answer record to a state (unavailable when it has neither lyrics field).
LyricsState interpret(const QJsonObject &record);
// The best of the search records for a track of `duration` seconds; nothing when none fits.
std::optional<LyricsState> pickBest(const QJsonArray &records, std::optional<double> duration);
constexpr double kDurationWindowSeconds = 8.0;
}
