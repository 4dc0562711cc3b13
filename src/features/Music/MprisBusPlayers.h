#pragma once

#include "MprisPlayers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>

class QDBusPendingCall;

// MprisPlayers on a D-Bus connection. Players are followed from the bus's owner changes; each
// stands for its bus-name suffix (org.mpris.MediaPlayer2.vlc.instance42 → "vlc") and its
// DesktopEntry property, and an id is served by the first such player in bus-name order.
// Every call is asynchronous, asks nothing to be started, and has its own time-out.
class MprisBusPlayers final : public MprisPlayers {
    Q_OBJECT
public:
    explicit MprisBusPlayers(QDBusConnection bus, QObject *parent = nullptr);

    bool isRunning(const QString &id) const override { return !busNameFor(id).isEmpty(); }
    void properties(const QString &id, PropertiesDone done) override;
    void command(const QString &id, MediaCommand command, Done done) override;
    void setPosition(const QString &id, double seconds, Done done) override;
    void trackList(const QString &id, TrackListDone done) override;
    void tracksMetadata(const QString &id, const QStringList &trackIds, MetadataDone done) override;
    void goTo(const QString &id, const QString &trackId, Done done) override;
    void canRaise(const QString &id, std::function<void(bool)> done) override;
    void raise(const QString &id, Done done) override;

    static constexpr int kStatusTimeoutMs = 4000;
    static constexpr int kQueueTimeoutMs = 10000;
    static constexpr int kPlayTimeoutMs = 6000;

private Q_SLOTS:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    struct Player {
        QString owner; // unique name, once known
        QStringList ids;
        quint64 serial = 0;
    };

    void add(const QString &busName, const QString &owner);
    QString busNameFor(const QString &id) const;
    QDBusMessage call(const QString &busName, const QString &interface, const QString &method,
                      const QList<QVariant> &arguments = {}) const;
    // Runs `then` with the reply (an error reply on failure or time-out), on the main thread.
    void send(const QDBusMessage &message, int timeoutMs, std::function<void(const QDBusMessage &)> then);
    // Calls `fail` later: a player that is not there still answers asynchronously.
    void later(std::function<void()> fail);

    QDBusConnection m_bus;
    QMap<QString, Player> m_players; // by bus name, in order
    quint64 m_serial = 0;
};
