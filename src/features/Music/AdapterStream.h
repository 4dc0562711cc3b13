#pragma once

#include "MediaSnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <optional>

// The reading half of the adapter protocol, without a process: bytes in, one snapshot per data
// line out. It keeps the merged state, so a diff line builds on everything before it (also
// across relaunches). Not thread-safe; the back end calls it from one worker at a time.
class AdapterStream {
public:
    // Waiting bytes beyond this (16,000,001 or more) are dropped whole.
    static constexpr qsizetype kBufferLimit = 16'000'000;

    // Splits complete lines off the buffer and returns the snapshot of each data line, in order.
    // `now` stamps snapshots whose line carries no timestamp.
    QList<MediaSnapshot> ingest(const QByteArray &bytes, const QDateTime &now);

    // One parsed line: a full payload replaces the state, a diff merges (null deletes a key).
    void apply(const QJsonObject &payload, bool isDiff);
    MediaSnapshot publish(const QDateTime &now);

    // A finite number from a JSON number or from a text that is one as a whole.
    static std::optional<double> doubleValue(const QJsonValue &value);

    qsizetype bufferedBytes() const { return m_buffer.size(); }
    // How many artwork texts were decoded so far.
    int decodeCount() const { return m_decodes; }

private:
    void updateArtwork();

    QByteArray m_buffer;
    qsizetype m_scanned = 0; // bytes of m_buffer known to hold no line feed
    QJsonObject m_state;
    std::optional<QString> m_artworkKey;
    QImage m_artwork;
    int m_decodes = 0;
};
