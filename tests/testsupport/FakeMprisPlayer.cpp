/*
 * Plays a media player on D-Bus: setters store a value in the object and then send the matching
 * signal, while the adaptors created here answer reads from the same fields. The object is
 * exported from construction on, but clients find it by name only between appear() and vanish().
 * Calls that arrive through the adaptors come back to record(), which journals them and tells the
 * test.
 */
#include "FakeMprisPlayer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace {
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
}

FakeMprisPlayer::FakeMprisPlayer(QDBusConnection connection, QString nameSuffix, QObject *parent)
    : QObject(parent), m_suffix(std::move(nameSuffix)), m_connection(std::move(connection))
{
    // Qt D-Bus can marshal these types only once they are registered, so this precedes the export
    // of the adaptors that use them.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    qDBusRegisterMetaType<FakeMprisActivePlaylist>();
    // The adaptors become children of this object, which deletes them; registerObject() exports
    // those it finds as children.
    new FakeMprisRootInterface(this);
    new FakeMprisPlayerInterface(this);
    new FakeMprisTrackListInterface(this);
    new FakeMprisPlaylistsInterface(this);
    m_connection.registerObject(kPath, this);
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    m_connection.unregisterObject(kPath);
    vanish();
}

bool FakeMprisPlayer::appear()
{
    return m_connection.registerService(busName());
}

void FakeMprisPlayer::vanish()
{
    m_connection.unregisterService(busName());
}

void FakeMprisPlayer::setPlaybackStatus(const QString &status)
{
    // Stored before the signal goes out, so a client that answers it by reading the property gets
    // the new value.
    m_status = status;
    announce(QStringLiteral("org.mpris.MediaPlayer2.Player"), {{QStringLiteral("PlaybackStatus"), status}});
}

void FakeMprisPlayer::setTrack(const QString &trackId, const QString &title, const QStringList &artists,
                               const QString &album, qlonglong lengthUs, const QString &artUrl)
{
    // The id is wrapped as an object path, since a plain string would travel with another D-Bus
    // type. The length is in microseconds: three minutes are 180000000.
    m_metadata = {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId))},
                  {QStringLiteral("xesam:title"), title},
                  {QStringLiteral("xesam:artist"), artists},
                  {QStringLiteral("xesam:album"), album},
                  {QStringLiteral("mpris:length"), lengthUs}};
    if (!artUrl.isEmpty())
        m_metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
    announce(QStringLiteral("org.mpris.MediaPlayer2.Player"), {{QStringLiteral("Metadata"), m_metadata}});
}

void FakeMprisPlayer::setRate(double rate)
{
    m_rate = rate;
    announce(QStringLiteral("org.mpris.MediaPlayer2.Player"), {{QStringLiteral("Rate"), rate}});
}

void FakeMprisPlayer::seeked(qlonglong us)
{
    m_position = us;
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"));
    signal << us;
    m_connection.send(signal);
}

void FakeMprisPlayer::announce(const QString &interface, const QVariantMap &changes)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty list stands for the invalidated properties; the signal's signature needs this
    // third argument even when there are none.
    signal << interface << changes << QStringList();
    m_connection.send(signal);
}

void FakeMprisPlayer::record(const QString &call)
{
    m_calls.append(call);
    Q_EMIT called(call);
}

void FakeMprisPlayer::setTrackList(const QStringList &trackIds, const QList<QVariantMap> &metadata)
{
    m_hasTrackList = true;
    m_tracks.clear();
    m_trackMetadata.clear();
    // Metadata may be shorter than the ids: value(i) then gives an empty map, and the row holds
    // only its track id. If an id occurs twice, both entries stay in m_tracks but the later row
    // replaces the earlier.
    for (qsizetype i = 0; i < trackIds.size(); ++i) {
        m_tracks.append(QDBusObjectPath(trackIds.at(i)));
        QVariantMap row = metadata.value(i);
        row.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackIds.at(i))));
        m_trackMetadata.insert(trackIds.at(i), row);
    }
}

// The inner structure must be opened after the flag and closed before the outer one to give
// (b(oss)); the reading operator follows the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const FakeMprisActivePlaylist &playlist)
{
    argument.beginStructure();
    argument << playlist.valid;
    argument.beginStructure();
    argument << playlist.id << playlist.name << playlist.icon;
    argument.endStructure();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FakeMprisActivePlaylist &playlist)
{
    argument.beginStructure();
    argument >> playlist.valid;
    argument.beginStructure();
    argument >> playlist.id >> playlist.name >> playlist.icon;
    argument.endStructure();
    argument.endStructure();
    return argument;
}
