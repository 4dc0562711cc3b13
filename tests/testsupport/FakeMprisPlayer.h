/*
 * Declares a scripted MPRIS player and the four D-Bus adaptors that expose it. FakeMprisPlayer
 * holds the whole state; the adaptors keep only a pointer to it, turn property reads into reads of
 * its fields and hand most method calls to its journal. A call from a client therefore changes no
 * playback state: the test sees it in calls() or through called(), and decides itself which setter
 * to use in response.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The Playlists interface's (b(oss)): whether a playlist is active, and which.
struct FakeMprisActivePlaylist {
    bool valid = false;
    // D-Bus allows no empty object path, so an inactive playlist still needs a valid one to be
    // sent.
    QDBusObjectPath id{QStringLiteral("/")};
    QString name;
    QString icon;
};
Q_DECLARE_METATYPE(FakeMprisActivePlaylist)
QDBusArgument &operator<<(QDBusArgument &argument, const FakeMprisActivePlaylist &playlist);
// Registering the type with Qt D-Bus takes both operators, even where only one direction is used.
const QDBusArgument &operator>>(const QDBusArgument &argument, FakeMprisActivePlaylist &playlist);

// A small MPRIS player on a bus: the root and player interfaces with their properties, a
// PropertiesChanged signal for every change, Seeked on demand, and a journal of the calls it
// received ("PlayPause", "SetPosition /track/1 5000000", "Seek -2000000"). One player per
// connection, as MPRIS fixes the object path.
class FakeMprisPlayer : public QObject {
    Q_OBJECT
public:
    // The suffix completes the bus name: "vlc" gives org.mpris.MediaPlayer2.vlc. Creating the
    // player does not take that name; appear() does.
    FakeMprisPlayer(QDBusConnection connection, QString nameSuffix, QObject *parent = nullptr);
    ~FakeMprisPlayer() override;

    QString busName() const { return QStringLiteral("org.mpris.MediaPlayer2.") + m_suffix; }
    // Takes the bus name; false when it could not.
    bool appear();
    // Gives the bus name up, as a player that quits.
    void vanish();

    // Each setter announces the change with PropertiesChanged.
    void setPlaybackStatus(const QString &status);
    void setTrack(const QString &trackId, const QString &title, const QStringList &artists, const QString &album,
                  qlonglong lengthUs, const QString &artUrl = {});
    void setRate(double rate);
    // MPRIS announces no position change; Seeked is separate.
    void setPosition(qlonglong us) { m_position = us; }
    // Also stores the position, so a read after the signal agrees with it.
    void seeked(qlonglong us);
    void setDesktopEntry(const QString &entry) { m_desktopEntry = entry; }
    // Gives the player a track list (HasTrackList becomes true): the tracks' ids in order and
    // each one's metadata (its mpris:trackid is filled in). GoTo is journaled ("GoTo /t/3").
    void setTrackList(const QStringList &trackIds, const QList<QVariantMap> &metadata);
    // Sends no signal, so a client learns of the playlist when it next reads the property. The id
    // is the same for every name.
    void setActivePlaylist(const QString &name) { m_activePlaylist = {true, QDBusObjectPath("/playlist/1"), name, {}}; }

    QStringList calls() const { return m_calls; }
    // How often the Position property was read.
    int positionReads() const { return m_positionReads; }

    // Read by the adaptors.
    QString m_suffix;
    QString m_desktopEntry;
    QString m_status = QStringLiteral("Stopped");
    // Empty until the first setTrack(), which replaces the whole map, so no key of an earlier
    // track lingers.
    QVariantMap m_metadata;
    double m_rate = 1.0;
    // In microseconds. It does not advance by itself while the status is "Playing"; setPosition()
    // and seeked() move it.
    qlonglong m_position = 0;
    int m_positionReads = 0;
    QStringList m_calls;
    bool m_hasTrackList = false;
    QList<QDBusObjectPath> m_tracks;
    // Keyed by the path text of the track id, which GetTracksMetadata looks up.
    QHash<QString, QVariantMap> m_trackMetadata;
    FakeMprisActivePlaylist m_activePlaylist;

Q_SIGNALS:
    // Emitted after the call was appended, so a slot already finds it at the end of calls().
    void called(const QString &call);

private:
    // These two adaptors journal calls through the private record().
    friend class FakeMprisPlayerInterface;
    friend class FakeMprisTrackListInterface;
    void announce(const QString &interface, const QVariantMap &changes);
    void record(const QString &call);

    QDBusConnection m_connection;
};

// Answers for the root interface. Its values are read from the player at each request, so a
// changed desktop entry or track list shows without any signal.
class FakeMprisRootInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    explicit FakeMprisRootInterface(FakeMprisPlayer *player) : QDBusAbstractAdaptor(player), m_player(player) {}
    // The name suffix doubles as the readable name, so a test can tell players apart by either.
    QString identity() const { return m_player->m_suffix; }
    QString desktopEntry() const { return m_player->m_desktopEntry; }
    bool hasTrackList() const { return m_player->m_hasTrackList; }
    bool no() const { return false; }
    QStringList none() const { return {}; }

public Q_SLOTS:
    // Accepted without effect and without a journal entry, in line with CanRaise and CanQuit being
    // false.
    void Raise() {}
    void Quit() {}

private:
    // Not owned: the player is this adaptor's parent and deletes it.
    FakeMprisPlayer *m_player;
};

// Answers for the player interface. Its methods only write journal entries: after PlayPause the
// status reads as before until the test calls setPlaybackStatus(), and only that sends
// PropertiesChanged.
class FakeMprisPlayerInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ one)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ yes)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit FakeMprisPlayerInterface(FakeMprisPlayer *player) : QDBusAbstractAdaptor(player), m_player(player) {}
    QString playbackStatus() const { return m_player->m_status; }
    double rate() const { return m_player->m_rate; }
    QVariantMap metadata() const { return m_player->m_metadata; }
    qlonglong position() const
    {
        // Counted for every read, also when a client fetches all properties at once, so a test can
        // check how often the position is polled.
        ++m_player->m_positionReads;
        return m_player->m_position;
    }
    // Serves the volume and both rate limits, which are fixed; Rate itself comes from setRate().
    double one() const { return 1.0; }
    bool yes() const { return true; }

public Q_SLOTS:
    void Next() { m_player->record(QStringLiteral("Next")); }
    void Previous() { m_player->record(QStringLiteral("Previous")); }
    void Pause() { m_player->record(QStringLiteral("Pause")); }
    void PlayPause() { m_player->record(QStringLiteral("PlayPause")); }
    void Stop() { m_player->record(QStringLiteral("Stop")); }
    void Play() { m_player->record(QStringLiteral("Play")); }
    void Seek(qlonglong offset) { m_player->record(QStringLiteral("Seek ") + QString::number(offset)); }
    // Position and track id are journaled as received, with no check against the current track,
    // and the stored position stays as it was.
    void SetPosition(const QDBusObjectPath &track, qlonglong position)
    {
        m_player->record(QStringLiteral("SetPosition ") + track.path() + u' ' + QString::number(position));
    }
    void OpenUri(const QString &) {}

Q_SIGNALS:
    // Makes the signal part of the exported interface; the message itself is built by
    // FakeMprisPlayer::seeked().
    void Seeked(qlonglong position);

private:
    FakeMprisPlayer *m_player;
};

// Exported even when the player has no track list; HasTrackList is false then and Tracks is empty.
class FakeMprisTrackListInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
    Q_PROPERTY(QList<QDBusObjectPath> Tracks READ tracks)
    Q_PROPERTY(bool CanEditTracks READ no)
public:
    explicit FakeMprisTrackListInterface(FakeMprisPlayer *player) : QDBusAbstractAdaptor(player), m_player(player) {}
    QList<QDBusObjectPath> tracks() const { return m_player->m_tracks; }
    bool no() const { return false; }

public Q_SLOTS:
    QList<QVariantMap> GetTracksMetadata(const QList<QDBusObjectPath> &trackIds)
    {
        QList<QVariantMap> rows;
        // Rows follow the order asked for, and unknown ids are skipped. Asking for /t/1, /t/9 and
        // /t/2 when /t/9 is unknown gives two rows, so a caller must match them by mpris:trackid
        // and not by index.
        for (const QDBusObjectPath &id : trackIds) {
            if (m_player->m_trackMetadata.contains(id.path()))
                rows.append(m_player->m_trackMetadata.value(id.path()));
        }
        return rows;
    }
    // The id is journaled whether or not it is in the list, and the current track does not change.
    void GoTo(const QDBusObjectPath &trackId) { m_player->record(QStringLiteral("GoTo ") + trackId.path()); }

private:
    FakeMprisPlayer *m_player;
};

// Exposes the one playlist a test may set, for reading only; it has no methods to list or activate
// playlists.
class FakeMprisPlaylistsInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Playlists")
    Q_PROPERTY(FakeMprisActivePlaylist ActivePlaylist READ activePlaylist)
    Q_PROPERTY(uint PlaylistCount READ count)
public:
    explicit FakeMprisPlaylistsInterface(FakeMprisPlayer *player) : QDBusAbstractAdaptor(player), m_player(player) {}
    FakeMprisActivePlaylist activePlaylist() const { return m_player->m_activePlaylist; }
    // Follows the flag in the playlist, so it is 0 until setActivePlaylist() and 1 afterwards.
    uint count() const { return m_player->m_activePlaylist.valid ? 1 : 0; }

private:
    FakeMprisPlayer *m_player;
};
