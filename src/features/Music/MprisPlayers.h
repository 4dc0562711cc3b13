#pragma once

#include "MediaBackend.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// MPRIS players on the session bus, addressed by the desktop-entry id a snapshot carries
// ("spotify", "org.gnome.Rhythmbox3"). Every call answers exactly once, later, on the main
// thread, also when the player is gone or does not answer in time; nothing ever blocks.
class MprisPlayers : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
    using PropertiesDone = std::function<void(std::optional<QVariantMap>)>;

    // A player's track list: its track ids in order and the playing one's (empty when unknown).
    struct TrackList {
        QStringList trackIds;
        QString currentTrackId;
        std::optional<QString> playlist; // the active playlist's name, when the player says
    };
    using TrackListDone = std::function<void(std::optional<TrackList>)>;
    using MetadataDone = std::function<void(std::optional<QList<QVariantMap>>)>;

    using QObject::QObject;

    // True while a player for the id owns its MPRIS name.
    virtual bool isRunning(const QString &id) const = 0;
    // The player interface's properties (PlaybackStatus, Metadata as plain values, Position);
    // nothing when the player is not there or does not answer.
    virtual void properties(const QString &id, PropertiesDone done) = 0;
    virtual void command(const QString &id, MediaCommand command, Done done) = 0;
    // Moves the playing track to `seconds` (SetPosition with its track id, else a relative Seek).
    virtual void setPosition(const QString &id, double seconds, Done done) = 0;
    // Nothing when the player has no track list or does not answer.
    virtual void trackList(const QString &id, TrackListDone done) = 0;
    // One metadata map per id, in order (a track the player no longer knows gives an empty map).
    virtual void tracksMetadata(const QString &id, const QStringList &trackIds, MetadataDone done) = 0;
    virtual void goTo(const QString &id, const QString &trackId, Done done) = 0;
    // Whether the player can bring its window forward (the root interface's CanRaise); false when
    // it is not there or does not answer.
    virtual void canRaise(const QString &id, std::function<void(bool)> done) = 0;
    // Brings the player's window forward (Raise).
    virtual void raise(const QString &id, Done done) = 0;

Q_SIGNALS:
    // A player's state changed, or a player came or went; `ids` are the ids it stands for.
    void changed(const QStringList &ids);
};
