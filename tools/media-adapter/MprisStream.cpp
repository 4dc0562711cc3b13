#include "MprisStream.h"

#include "MprisBus.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <chrono>

namespace {
constexpr int kCallTimeoutMs = 2000;
}

MprisStream::MprisStream(QDBusConnection bus, bool micros, int debounceMs, Writer write, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_micros(micros), m_write(std::move(write))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &MprisStream::flush);
    m_artwork.onLoaded = [this] {
        m_debounce.start();
    };
}

void MprisStream::start()
{
    const QString dbus = QStringLiteral("org.freedesktop.DBus");
    m_bus.connect(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QString, QString, QString)));
    m_bus.connect(QString(), MprisBus::kPath, MprisBus::kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QDBusMessage)));
    m_bus.connect(QString(), MprisBus::kPath, MprisBus::kPlayer, QStringLiteral("Seeked"), this,
                  SLOT(onSeeked(QDBusMessage)));

    QDBusMessage list = QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                                       QStringLiteral("ListNames"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_listed = true;
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (!reply.isError()) {
            for (const QString &name : reply.value()) {
                if (MprisBus::isPlayerName(name) && !m_players.contains(name))
                    addPlayer(name, QString());
            }
        }
        // The first line of a run comes even when nothing plays.
        m_debounce.start();
    });
}

void MprisStream::onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    if (!MprisBus::isPlayerName(name))
        return;
    if (!oldOwner.isEmpty() && m_players.remove(name))
        changed(QString(), false);
    if (!newOwner.isEmpty())
        addPlayer(name, newOwner);
}

void MprisStream::addPlayer(const QString &busName, const QString &owner)
{
    Player &player = m_players[busName];
    player = Player{};
    player.state.busName = busName;
    player.owner = owner;
    player.serial = ++m_serial;
    readProperties(busName, MprisBus::kPlayer);
    readProperties(busName, MprisBus::kRoot);
}

void MprisStream::readProperties(const QString &busName, const QString &interface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(busName, MprisBus::kPath, MprisBus::kProperties,
                                                       QStringLiteral("GetAll"));
    call << interface;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    const quint64 serial = m_players.value(busName).serial;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, busName, interface, serial] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        auto it = m_players.find(busName);
        if (it == m_players.end() || it->serial != serial)
            return;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        Player &player = *it;
        if (player.owner.isEmpty())
            player.owner = reply.service();
        const QVariantMap properties = MprisBus::plainMap(reply.arguments().constFirst());
        if (interface == MprisBus::kRoot) {
            player.state.desktopEntry = properties.value(QStringLiteral("DesktopEntry")).toString();
            changed(busName, false);
            return;
        }
        player.state.properties = properties;
        player.ready = true;
        if (const auto position = AdapterProtocol::micros(properties.value(QStringLiteral("Position")))) {
            player.state.positionUs = *position;
            player.state.positionStampUs = nowMicros();
            player.positionStale = false;
        }
        changed(busName, false);
    });
}

QStringList MprisStream::namesOwnedBy(const QString &owner) const
{
    QStringList names;
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if (it->owner == owner)
            names.append(it.key());
    }
    return names;
}

void MprisStream::onPropertiesChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString interface = arguments.at(0).toString();
    const QVariantMap changes = MprisBus::plainMap(arguments.at(1));
    const QStringList invalidated = arguments.size() > 2 ? arguments.at(2).toStringList() : QStringList();
    for (const QString &name : namesOwnedBy(message.service())) {
        Player &player = m_players[name];
        if (interface == MprisBus::kRoot) {
            if (changes.contains(QStringLiteral("DesktopEntry"))) {
                player.state.desktopEntry = changes.value(QStringLiteral("DesktopEntry")).toString();
                changed(name, false);
            }
            continue;
        }
        if (interface != MprisBus::kPlayer)
            continue;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            player.state.properties.insert(it.key(), it.value());
        if (!invalidated.isEmpty())
            readProperties(name, MprisBus::kPlayer);
        // Volume alone moves nothing the line carries.
        if (changes.size() == 1 && changes.contains(QStringLiteral("Volume")) && invalidated.isEmpty())
            continue;
        changed(name, true);
    }
}

void MprisStream::onSeeked(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.isEmpty())
        return;
    const auto position = AdapterProtocol::micros(arguments.constFirst());
    if (!position)
        return;
    for (const QString &name : namesOwnedBy(message.service())) {
        Player &player = m_players[name];
        player.state.positionUs = *position;
        player.state.positionStampUs = nowMicros();
        player.positionStale = false;
        changed(name, false);
    }
}

void MprisStream::changed(const QString &busName, bool positionStale)
{
    if (!busName.isEmpty() && positionStale)
        m_players[busName].positionStale = true;
    // Coalesce: the first change starts the window, later ones ride along.
    if (m_listed && !m_debounce.isActive())
        m_debounce.start();
}

QString MprisStream::chosen() const
{
    QList<AdapterProtocol::PlayerStatus> statuses;
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if (it->ready)
            statuses.append({it.key(), it->state.properties.value(QStringLiteral("PlaybackStatus")).toString()});
    }
    const int index = AdapterProtocol::choosePlayer(statuses);
    return index < 0 ? QString() : statuses.at(index).busName;
}

void MprisStream::flush()
{
    if (m_readingPosition)
        return; // the reply writes, and starts another window if more changed meanwhile
    const QString name = chosen();
    if (!name.isEmpty() && m_players.value(name).positionStale) {
        readPosition(name);
        return;
    }
    write();
}

void MprisStream::readPosition(const QString &busName)
{
    QDBusMessage call = QDBusMessage::createMethodCall(busName, MprisBus::kPath, MprisBus::kProperties,
                                                       QStringLiteral("Get"));
    call << MprisBus::kPlayer << QStringLiteral("Position");
    m_readingPosition = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    const quint64 serial = m_players.value(busName).serial;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, busName, serial] {
        watcher->deleteLater();
        m_readingPosition = false;
        const QDBusMessage reply = watcher->reply();
        auto it = m_players.find(busName);
        if (it != m_players.end() && it->serial == serial) {
            // A player that cannot tell its position (an error, or no reply) has none.
            std::optional<qint64> position;
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                position = AdapterProtocol::micros(MprisBus::plain(reply.arguments().constFirst()));
            it->state.positionUs = position;
            it->state.positionStampUs = nowMicros();
            it->positionStale = false;
        }
        write();
        // Changes that came while the position was on its way get a window of their own.
        const QString now = chosen();
        if (!now.isEmpty() && m_players.value(now).positionStale)
            m_debounce.start();
    });
}

void MprisStream::write()
{
    const QString name = chosen();
    QJsonObject payload;
    if (!name.isEmpty()) {
        Player &player = m_players[name];
        const QVariantMap metadata = player.state.properties.value(QStringLiteral("Metadata")).toMap();
        player.state.artworkBase64 = m_artwork.artwork(metadata.value(QStringLiteral("mpris:artUrl")).toString());
        payload = AdapterProtocol::payloadFor(player.state, m_micros);
    }
    QByteArray line;
    if (!m_wroteAny || name != m_lastPlayer) {
        line = AdapterProtocol::line(payload, false);
    } else {
        const QJsonObject changes = AdapterProtocol::diff(m_last, payload);
        if (changes.isEmpty())
            return;
        line = AdapterProtocol::line(changes, true);
    }
    m_wroteAny = true;
    m_last = payload;
    m_lastPlayer = name;
    if (!m_write(line))
        Q_EMIT readerGone();
}

qint64 MprisStream::nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
