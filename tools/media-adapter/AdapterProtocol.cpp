#include "AdapterProtocol.h"

#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace AdapterProtocol {

namespace {
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

int rank(const QString &status)
{
    if (status == u"Playing")
        return 0;
    if (status == u"Paused")
        return 1;
    return 2;
}

QString text(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return {};
}

// xesam:artist is a list of names; a few players send one text instead.
QString names(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return text(value);
}

qint64 toMicros(double value)
{
    // Callers pass finite values; the clamp keeps the conversion defined for huge ones.
    return qint64(std::clamp(value, -9.0e15, 9.0e15));
}
}

std::optional<Arguments> parseArguments(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    Arguments result;
    const QString &verb = arguments.first();
    if (verb == u"stream") {
        result.mode = Arguments::Mode::Stream;
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString &option = arguments.at(i);
            if (option == u"--micros") {
                result.micros = true;
            } else if (option.startsWith(u"--debounce=")) {
                const auto ms = wholeNumber(option.mid(11));
                if (!ms || *ms < 0 || *ms > 10000)
                    return std::nullopt;
                result.debounceMs = int(*ms);
            } else {
                return std::nullopt;
            }
        }
        return result;
    }
    if (arguments.size() != 2)
        return std::nullopt;
    const auto value = wholeNumber(arguments.at(1));
    if (!value)
        return std::nullopt;
    if (verb == u"send") {
        if (*value < 0 || *value > 5 || *value == 3)
            return std::nullopt;
        result.mode = Arguments::Mode::Send;
        result.command = int(*value);
        return result;
    }
    if (verb == u"seek") {
        if (*value < 0 || *value > 9'000'000'000'000'000LL)
            return std::nullopt;
        result.mode = Arguments::Mode::Seek;
        result.positionUs = *value;
        return result;
    }
    return std::nullopt;
}

QString bundleIdentifier(const QString &busName, const QString &desktopEntry)
{
    if (!desktopEntry.isEmpty())
        return desktopEntry;
    QString suffix = busName.startsWith(QLatin1String(kMprisPrefix)) ? busName.mid(qsizetype(strlen(kMprisPrefix)))
                                                                      : busName;
    const qsizetype instance = suffix.indexOf(QLatin1String(".instance"));
    if (instance >= 0)
        suffix.truncate(instance);
    return suffix;
}

int choosePlayer(const QList<PlayerStatus> &players)
{
    int best = -1;
    for (int i = 0; i < players.size(); ++i) {
        if (best < 0)
            best = i;
        else {
            const int r = rank(players.at(i).playbackStatus), rb = rank(players.at(best).playbackStatus);
            if (r < rb || (r == rb && players.at(i).busName < players.at(best).busName))
                best = i;
        }
    }
    return best;
}

QJsonObject payloadFor(const PlayerState &player, bool micros)
{
    QJsonObject payload;
    const QVariantMap metadata = player.properties.value(QStringLiteral("Metadata")).toMap();
    const QVariant title = metadata.value(QStringLiteral("xesam:title"));
    // A player with no track reports nothing worth showing.
    const QString track = text(metadata.value(QStringLiteral("mpris:trackid")));
    if (!title.isValid() && (track.isEmpty() || track == u"/org/mpris/MediaPlayer2/TrackList/NoTrack"))
        return payload;
    payload.insert(QStringLiteral("title"), text(title));
    const QString artist = names(metadata.value(QStringLiteral("xesam:artist")));
    if (!artist.isEmpty())
        payload.insert(QStringLiteral("artist"), artist);
    const QString album = text(metadata.value(QStringLiteral("xesam:album")));
    if (!album.isEmpty())
        payload.insert(QStringLiteral("album"), album);
    const bool playing = player.properties.value(QStringLiteral("PlaybackStatus")).toString() == u"Playing";
    payload.insert(QStringLiteral("playing"), playing);
    payload.insert(QStringLiteral("bundleIdentifier"), bundleIdentifier(player.busName, player.desktopEntry));

    if (const auto length = number(metadata.value(QStringLiteral("mpris:length"))); length && *length > 0) {
        if (micros)
            payload.insert(QStringLiteral("durationMicros"), toMicros(*length));
        else
            payload.insert(QStringLiteral("duration"), *length / 1e6);
    }
    if (player.positionUs) {
        const qint64 position = std::max<qint64>(0, *player.positionUs);
        if (micros)
            payload.insert(QStringLiteral("elapsedTimeMicros"), position);
        else
            payload.insert(QStringLiteral("elapsedTime"), double(position) / 1e6);
        payload.insert(QStringLiteral("timestampEpochMicros"), player.positionStampUs);
    }
    double rate = 0;
    if (playing) {
        const auto reported = number(player.properties.value(QStringLiteral("Rate")));
        rate = reported && *reported > 0 ? *reported : 1.0;
    }
    payload.insert(QStringLiteral("playbackRate"), rate);
    if (!player.artworkBase64.isEmpty())
        payload.insert(QStringLiteral("artworkData"), player.artworkBase64);
    return payload;
}

QJsonObject diff(const QJsonObject &previous, const QJsonObject &next)
{
    QJsonObject changes;
    for (auto it = next.begin(); it != next.end(); ++it) {
        if (previous.value(it.key()) != it.value())
            changes.insert(it.key(), it.value());
    }
    for (auto it = previous.begin(); it != previous.end(); ++it) {
        if (!next.contains(it.key()))
            changes.insert(it.key(), QJsonValue::Null);
    }
    return changes;
}

QByteArray line(const QJsonObject &payload, bool isDiff)
{
    QJsonObject object{{QStringLiteral("type"), QStringLiteral("data")},
                       {QStringLiteral("diff"), isDiff},
                       {QStringLiteral("payload"), payload}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<double> number(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double: {
        const double v = value.toDouble();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> micros(const QVariant &value)
{
    const auto v = number(value);
    return v ? std::optional<qint64>(toMicros(*v)) : std::nullopt;
}

std::optional<QByteArray> decodeDataUrl(const QByteArray &url)
{
    if (!url.startsWith("data:"))
        return std::nullopt;
    const qsizetype comma = url.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const QByteArray header = url.mid(5, comma - 5);
    const QByteArray body = url.mid(comma + 1);
    QByteArray bytes;
    if (header.endsWith(";base64")) {
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(body),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        bytes = std::move(*decoded);
    } else {
        bytes = QByteArray::fromPercentEncoding(body);
    }
    if (bytes.isEmpty() || bytes.size() > kMaxArtworkBytes)
        return std::nullopt;
    return bytes;
}

}
