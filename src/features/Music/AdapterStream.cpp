/*
 * Turns the adapter's byte stream into media snapshots. ingest() cuts the bytes into lines,
 * apply() merges each data line into m_state, and publish() reads a whole snapshot from that
 * merged state, so a diff with one key still yields a full snapshot. updateArtwork() keeps the
 * decoded cover between lines and decodes again when the artwork text's key changes. Values of the
 * wrong type are treated like missing ones.
 */
#include "AdapterStream.h"

#include "ArtworkUrls.h"
#include "ImageDecoding.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace {
// An empty text is still a value here, so an empty title counts as a session; a missing, null or
// non-text entry does not.
std::optional<QString> text(const QJsonObject &state, const char *key)
{
    const QJsonValue value = state.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Microseconds since 1970 within what a date can hold (year 1 to 9999, roughly).
std::optional<QDateTime> epochMicros(double micros)
{
    constexpr double kLimit = 2.5e17;
    if (!std::isfinite(micros) || std::fabs(micros) > kLimit)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(micros / 1000.0)), Qt::UTC);
}
}

std::optional<double> AdapterStream::doubleValue(const QJsonValue &value)
{
    double result = 0;
    if (value.isDouble()) {
        result = value.toDouble();
    } else if (value.isString()) {
        const QString text = value.toString();
        if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
            return std::nullopt;
        bool ok = false;
        result = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

QList<MediaSnapshot> AdapterStream::ingest(const QByteArray &bytes, const QDateTime &now)
{
    QList<MediaSnapshot> snapshots;
    m_buffer.append(bytes);
    if (m_buffer.size() > kBufferLimit) {
        m_buffer.clear();
        // Must go back to 0 with the buffer, or the next search would start past the new bytes.
        m_scanned = 0;
        return snapshots;
    }
    qsizetype start = 0;
    for (;;) {
        // The search skips what earlier calls found free of line feeds: with 5 such bytes waiting
        // it starts at offset 5, so a long line arriving in many pieces is not searched from its
        // start each time.
        const qsizetype end = m_buffer.indexOf('\n', std::max(start, m_scanned));
        if (end < 0)
            break;
        const QByteArrayView line(m_buffer.constData() + start, end - start);
        start = end + 1;
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        const QJsonObject object = document.object();
        const QJsonValue payload = object.value(QLatin1String("payload"));
        if (object.value(QLatin1String("type")) != QJsonValue(QStringLiteral("data")) || !payload.isObject())
            continue;
        const QJsonValue diff = object.value(QLatin1String("diff"));
        apply(payload.toObject(), diff.isBool() && diff.toBool());
        snapshots.append(publish(now));
    }
    m_buffer.remove(0, start);
    m_scanned = m_buffer.size();
    return snapshots;
}

void AdapterStream::apply(const QJsonObject &payload, bool isDiff)
{
    if (!isDiff) {
        m_state = payload;
        return;
    }
    // The merge is one level deep: a nested object replaces the earlier one whole. With title A
    // and artist B held, a diff of title C and artist null leaves title C alone.
    for (auto it = payload.begin(); it != payload.end(); ++it) {
        if (it.value().isNull())
            m_state.remove(it.key());
        else
            m_state.insert(it.key(), it.value());
    }
}

MediaSnapshot AdapterStream::publish(const QDateTime &now)
{
    MediaSnapshot snapshot;
    snapshot.timestamp = now;
    snapshot.title = text(m_state, "title");
    // Without a title there is no session, and the snapshot carries just the time. The cover is
    // forgotten as well, so the same artwork text is decoded again when a title returns.
    if (!snapshot.title) {
        m_artwork = QImage();
        m_artworkKey.reset();
        return snapshot;
    }
    snapshot.hasSession = true;
    snapshot.artist = text(m_state, "artist");
    snapshot.album = text(m_state, "album");
    const QJsonValue playing = m_state.value(QLatin1String("playing"));
    snapshot.isPlaying = playing.isBool() && playing.toBool();
    snapshot.bundleID = text(m_state, "bundleIdentifier");
    if (!snapshot.bundleID)
        snapshot.bundleID = text(m_state, "parentApplicationBundleIdentifier");

    // The microsecond field wins when usable, 12,500,000 giving 12.5 s; otherwise the field in
    // seconds is read.
    if (const auto micros = doubleValue(m_state.value(QLatin1String("elapsedTimeMicros"))))
        snapshot.elapsed = *micros / 1e6;
    else
        snapshot.elapsed = doubleValue(m_state.value(QLatin1String("elapsedTime")));
    if (const auto micros = doubleValue(m_state.value(QLatin1String("durationMicros"))))
        snapshot.duration = *micros / 1e6;
    else
        snapshot.duration = doubleValue(m_state.value(QLatin1String("duration")));
    snapshot.playbackRate =
        doubleValue(m_state.value(QLatin1String("playbackRate"))).value_or(snapshot.isPlaying ? 1.0 : 0.0);
    if (const auto micros = doubleValue(m_state.value(QLatin1String("timestampEpochMicros")))) {
        if (const auto date = epochMicros(*micros))
            snapshot.timestamp = *date;
    }

    // Must come before m_artwork is read, which may still hold the previous track's cover.
    updateArtwork();
    if (!m_artwork.isNull()) {
        snapshot.artwork = m_artwork;
        snapshot.artworkID = m_artworkKey;
    } else if (const auto address = text(m_state, "artworkUrl")) {
        // The adapter's rule, again here: only an address it may hand up is fetched.
        const QByteArray bytes = address->toUtf8();
        if (ArtworkUrls::isWebAddress(std::string_view(bytes.constData(), size_t(bytes.size())))) {
            snapshot.artworkUrl = *address;
            snapshot.artworkID = QStringLiteral("url:") + *address;
        }
    }
    return snapshot;
}

void AdapterStream::updateArtwork()
{
    const QJsonValue value = m_state.value(QLatin1String("artworkData"));
    const QString data = value.isString() ? value.toString() : QString();
    // A track without usable artwork shows none, never the previous track's cover.
    if (data.isEmpty()) {
        m_artwork = QImage();
        m_artworkKey.reset();
        return;
    }
    const QString key = QString::number(data.size()) + u':' + data.left(48);
    if (m_artworkKey == key)
        return; // decoded before (or known to be unusable)
    // Noted before decoding, so a text that fails is not tried again with every line that repeats
    // it.
    m_artworkKey = key;
    ++m_decodes;
    m_artwork = QImage();
    auto bytes = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (bytes && !bytes.decoded.isEmpty())
        m_artwork = ImageDecoding::fromData(bytes.decoded);
}
