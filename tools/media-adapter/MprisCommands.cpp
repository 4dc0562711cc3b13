#include "MprisCommands.h"

#include "AdapterProtocol.h"
#include "MprisBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {
constexpr int kTimeoutMs = 1500;
constexpr const char *kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

QString choosePlayer(QDBusConnection &bus)
{
    QList<AdapterProtocol::PlayerStatus> statuses;
    for (const QString &name : MprisBus::playerNames(bus, kTimeoutMs)) {
        const QVariant status = MprisBus::property(bus, name, MprisBus::kPlayer, QStringLiteral("PlaybackStatus"), kTimeoutMs);
        if (status.isValid())
            statuses.append({name, status.toString()});
    }
    const int index = AdapterProtocol::choosePlayer(statuses);
    return index < 0 ? QString() : statuses.at(index).busName;
}

bool call(QDBusConnection &bus, const QString &player, const QString &method, const QList<QVariant> &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(player, MprisBus::kPath, MprisBus::kPlayer, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}
}

namespace MprisCommands {

int send(QDBusConnection &bus, int command)
{
    static const char *const methods[] = {"Play", "Pause", "PlayPause", nullptr, "Next", "Previous"};
    if (command < 0 || command > 5 || !methods[command])
        return 2;
    const QString player = choosePlayer(bus);
    if (player.isEmpty())
        return 1;
    return call(bus, player, QString::fromLatin1(methods[command])) ? 0 : 1;
}

int seek(QDBusConnection &bus, qint64 positionUs)
{
    const QString player = choosePlayer(bus);
    if (player.isEmpty())
        return 1;
    const QVariantMap metadata = MprisBus::plainMap(
        MprisBus::property(bus, player, MprisBus::kPlayer, QStringLiteral("Metadata"), kTimeoutMs));
    const QVariant trackId = metadata.value(QStringLiteral("mpris:trackid"));
    QString track = trackId.metaType() == QMetaType::fromType<QDBusObjectPath>() ? trackId.value<QDBusObjectPath>().path()
                                                                                : trackId.toString();
    if (!track.isEmpty() && track != QLatin1String(kNoTrack) && QDBusObjectPath(track).path() == track) {
        if (call(bus, player, QStringLiteral("SetPosition"),
                 {QVariant::fromValue(QDBusObjectPath(track)), QVariant::fromValue(positionUs)}))
            return 0;
    }
    // Without a usable track id, move by the difference from where the player is.
    const auto position = AdapterProtocol::micros(
        MprisBus::property(bus, player, MprisBus::kPlayer, QStringLiteral("Position"), kTimeoutMs));
    if (!position)
        return 1;
    const qint64 offset = positionUs - *position;
    return call(bus, player, QStringLiteral("Seek"), {QVariant::fromValue(offset)}) ? 0 : 1;
}

}
