#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The pure half of halyn-media-adapter: what it prints and whom it talks to, decided without
// a bus so the rules can be tested alone.
namespace AdapterProtocol {

// Base64 artwork stays well below the reader's 16,000,000-byte line limit.
constexpr qint64 kMaxArtworkBytes = 4 * 1024 * 1024;
constexpr const char *kMprisPrefix = "org.mpris.MediaPlayer2.";

struct Arguments {
    enum class Mode { Stream, Send, Seek };
    Mode mode = Mode::Stream;
    bool micros = false;
    int debounceMs = 0;
    int command = 0;       // send
    qint64 positionUs = 0; // seek
};
// Nullopt for anything the protocol does not know (the caller exits with status 2).
std::optional<Arguments> parseArguments(const QStringList &arguments);

// The player's desktop-entry id: its own DesktopEntry property, else its bus-name suffix
// without an ".instance…" part (org.mpris.MediaPlayer2.firefox.instance_1_42 → firefox).
QString bundleIdentifier(const QString &busName, const QString &desktopEntry);

// The one rule stream and commands share: a playing player first, then a paused one, then
// any other; ties by bus name. Returns an index into players, or -1 when the list is empty.
struct PlayerStatus {
    QString busName;
    QString playbackStatus; // "Playing", "Paused", "Stopped"
};
int choosePlayer(const QList<PlayerStatus> &players);

// A player as the stream last saw it.
struct PlayerState {
    QString busName;
    QString desktopEntry;
    QVariantMap properties; // the org.mpris.MediaPlayer2.Player properties, Metadata demarshalled
    std::optional<qint64> positionUs;
    qint64 positionStampUs = 0; // wall clock, µs since 1970, when positionUs was valid
    QString artworkBase64;      // empty when the player's artwork is unknown or unusable
};
// The now-playing payload of one player (an empty object: nothing plays).
QJsonObject payloadFor(const PlayerState &player, bool micros);

// The keys of `next` that differ from `previous`, with null for keys `next` lacks.
QJsonObject diff(const QJsonObject &previous, const QJsonObject &next);
// One output line, ended by a line feed.
QByteArray line(const QJsonObject &payload, bool isDiff);

// A finite number read from a D-Bus value of any numeric type; nullopt otherwise.
std::optional<double> number(const QVariant &value);
// The same as whole microseconds, clamped to a range any arithmetic on it survives.
std::optional<qint64> micros(const QVariant &value);

// Artwork bytes carried in a data: URL (Base64 or percent-encoded); nullopt when malformed
// or larger than the cap.
std::optional<QByteArray> decodeDataUrl(const QByteArray &url);

}
