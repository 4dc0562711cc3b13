/*
 * Reads the JSON bodies of the lyrics service and turns them into lyrics states. The body readers
 * only check the outer shape, and the fields are checked later, when a record is interpreted or
 * ranked. Ranking filters the search records first, picks one of those left, and hands it to the
 * same interpretation an exact lookup uses.
 */
#include "LyricsAnswers.h"

#include <QJsonDocument>
#include <cmath>

namespace {
// A field that is missing, null or not a string counts the same as an empty one.
bool hasText(const QJsonValue &value)
{
    return value.isString() && !value.toString().isEmpty();
}

// A record's "duration"; a record without a numeric one counts as -1 s.
double recordDuration(const QJsonObject &record)
{
    const QJsonValue value = record.value(QLatin1String("duration"));
    return value.isDouble() ? value.toDouble() : -1.0;
}
}

namespace LyricsAnswers {

std::optional<QJsonObject> record(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

std::optional<QJsonArray> records(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isArray() ? std::optional(document.array()) : std::nullopt;
}

LyricsState interpret(const QJsonObject &record)
{
    const QJsonValue synced = record.value(QLatin1String("syncedLyrics"));
    if (hasText(synced)) {
        QList<LyricLine> lines = LrcParser::parse(synced.toString());
        // Synced text without a single time tag parses to nothing and falls through to the plain
        // lyrics, which keeps a synced state's lines non-empty.
        if (!lines.isEmpty())
            return LyricsState::synced(std::move(lines));
    }
    const QJsonValue plain = record.value(QLatin1String("plainLyrics"));
    if (hasText(plain))
        return LyricsState::plainText(plain.toString().split(u'\n'));
    return LyricsState::of(LyricsState::Kind::unavailable);
}

std::optional<LyricsState> pickBest(const QJsonArray &records, std::optional<double> trackDuration)
{
    // A length that is not a number ranks nothing.
    const bool known = trackDuration && std::isfinite(*trackDuration);
    const double duration = known ? *trackDuration : 0.0;
    QList<QJsonObject> kept;
    for (const QJsonValue &value : records) {
        if (!value.isObject())
            continue;
        const QJsonObject record = value.toObject();
        if (!hasText(record.value(QLatin1String("syncedLyrics")))
            && !hasText(record.value(QLatin1String("plainLyrics"))))
            continue;
        // For a track of 200 s, records from 192 to 208 s stay. One without a duration counts as
        // -1 s, which is 201 s away, so it is dropped here; with no known track length it stays.
        if (known && duration > 0 && std::abs(recordDuration(record) - duration) > kDurationWindowSeconds)
            continue;
        kept.append(record);
    }
    if (kept.isEmpty())
        return std::nullopt;
    // Points into the kept list, which must not change while the best is being chosen.
    const QJsonObject *best = &kept.first();
    for (const QJsonObject &record : std::as_const(kept)) {
        const bool recordSynced = hasText(record.value(QLatin1String("syncedLyrics")));
        const bool bestSynced = hasText(best->value(QLatin1String("syncedLyrics")));
        if (recordSynced && !bestSynced) {
            // Synced lyrics beat plain ones however far their duration is off; distance only
            // decides between records of the same sort. The comparison is strict, so the earlier
            // record wins a tie.
            best = &record;
        } else if (recordSynced == bestSynced && known
                   && std::abs(recordDuration(record) - duration) < std::abs(recordDuration(*best) - duration)) {
            best = &record;
        }
    }
    return interpret(*best);
}

}
