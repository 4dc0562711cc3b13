#include "BusUPowerClient.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <array>

namespace {
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

struct ProfileService {
    QString name;
    QString path;
};
const std::array<ProfileService, 2> profileServices{{
    {QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles")},
    {QStringLiteral("org.freedesktop.UPower.PowerProfiles"), QStringLiteral("/org/freedesktop/UPower/PowerProfiles")},
}};

QVariantMap readMap(const QVariant &value)
{
    QVariantMap map;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType)
            argument >> map;
    } else if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        map = value.toMap();
    }
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->metaType() == QMetaType::fromType<QDBusVariant>())
            *it = it->value<QDBusVariant>().variant();
    return map;
}

std::optional<QString> profileFrom(const QVariant &value)
{
    QVariant v = value;
    if (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}
}

BusUPowerClient::BusUPowerClient(QDBusConnection connection, QObject *parent)
    : UPowerClient(parent), m_connection(std::move(connection))
{}

BusUPowerClient::~BusUPowerClient() = default;

void BusUPowerClient::start()
{
    if (m_started || !m_connection.isConnected())
        return;
    m_started = true;
    // An empty path matches every object of the service.
    m_connection.connect(UPower::service, QString(), properties, QStringLiteral("PropertiesChanged"), this,
                         SLOT(onPropertiesChanged(QDBusMessage)));
    m_connection.connect(UPower::service, UPower::path, UPower::service, QStringLiteral("DeviceAdded"), this,
                         SLOT(onDeviceAdded(QDBusMessage)));
    m_connection.connect(UPower::service, UPower::path, UPower::service, QStringLiteral("DeviceRemoved"), this,
                         SLOT(onDeviceRemoved(QDBusMessage)));
    for (const ProfileService &s : profileServices)
        m_connection.connect(s.name, s.path, properties, QStringLiteral("PropertiesChanged"), this,
                             SLOT(onPropertiesChanged(QDBusMessage)));

    const auto mode = QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration;
    auto *upower = new QDBusServiceWatcher(UPower::service, m_connection, mode, this);
    connect(upower, &QDBusServiceWatcher::serviceRegistered, this, [this] { loadDevices(); });
    connect(upower, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        ++m_generation;
        m_pending = 0;
        replaceDevices({});
    });
    auto *profiles = new QDBusServiceWatcher(profileServices[0].name, m_connection, mode, this);
    profiles->addWatchedService(profileServices[1].name);
    connect(profiles, &QDBusServiceWatcher::serviceRegistered, this, [this] { loadProfile(0); });
    connect(profiles, &QDBusServiceWatcher::serviceUnregistered, this, [this] { loadProfile(0); });
    reload();
}

void BusUPowerClient::reload()
{
    if (!m_started)
        return;
    loadDevices();
    loadProfile(0);
}

void BusUPowerClient::loadDevices()
{
    const quint64 generation = ++m_generation;
    m_loading.clear();
    m_pending = 0;
    ++m_calls;
    QDBusMessage call = QDBusMessage::createMethodCall(UPower::service, UPower::path, UPower::service,
                                                       QStringLiteral("EnumerateDevices"));
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        QDBusPendingReply<QList<QDBusObjectPath>> reply = *watcher;
        if (reply.isError()) {
            // No UPower: nothing to mirror until it registers.
            replaceDevices({});
            return;
        }
        QStringList paths{UPower::displayDevicePath};
        for (const QDBusObjectPath &p : reply.value())
            if (!paths.contains(p.path()))
                paths << p.path();
        m_pending = int(paths.size());
        for (const QString &path : paths)
            readDevice(path, generation);
    });
}

void BusUPowerClient::readDevice(const QString &path, quint64 generation)
{
    ++m_calls;
    QDBusMessage call = QDBusMessage::createMethodCall(UPower::service, path, properties, QStringLiteral("GetAll"));
    call << UPower::deviceInterface;
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusMessage reply = watcher->reply();
        const bool ok = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        // A device added after the load: its own answer goes straight into the mirror.
        if (m_pending == 0) {
            if (ok)
                setDevice(path, readMap(reply.arguments().constFirst()));
            return;
        }
        if (ok)
            m_loading.insert(path, readMap(reply.arguments().constFirst()));
        if (--m_pending == 0)
            replaceDevices(std::exchange(m_loading, {}));
    });
}

void BusUPowerClient::loadProfile(int nameIndex)
{
    if (nameIndex == 0)
        ++m_profileGeneration;
    const quint64 generation = m_profileGeneration;
    if (nameIndex >= int(profileServices.size())) {
        setActiveProfile(std::nullopt);
        return;
    }
    const ProfileService &s = profileServices[size_t(nameIndex)];
    ++m_calls;
    QDBusMessage call = QDBusMessage::createMethodCall(s.name, s.path, properties, QStringLiteral("Get"));
    call << s.name << QStringLiteral("ActiveProfile");
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation, nameIndex] {
        watcher->deleteLater();
        if (generation != m_profileGeneration)
            return;
        const QDBusMessage reply = watcher->reply();
        const auto profile = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                 ? profileFrom(reply.arguments().constFirst())
                                 : std::nullopt;
        if (profile)
            setActiveProfile(profile);
        else
            loadProfile(nameIndex + 1);
    });
}

void BusUPowerClient::onPropertiesChanged(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("sa{sv}as"))
        return;
    const QList<QVariant> arguments = message.arguments();
    const QString interface = arguments.at(0).toString();
    const QVariantMap changedValues = readMap(arguments.at(1));
    if (interface == UPower::deviceInterface) {
        changeDevice(message.path(), changedValues, arguments.at(2).toStringList());
        return;
    }
    for (const ProfileService &s : profileServices) {
        if (interface == s.name && changedValues.contains(QStringLiteral("ActiveProfile"))) {
            ++m_profileGeneration;
            setActiveProfile(profileFrom(changedValues.value(QStringLiteral("ActiveProfile"))));
        }
    }
}

void BusUPowerClient::onDeviceAdded(const QDBusMessage &message)
{
    if (message.arguments().isEmpty())
        return;
    const QString path = message.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!path.isEmpty())
        readDevice(path, m_generation);
}

void BusUPowerClient::onDeviceRemoved(const QDBusMessage &message)
{
    if (message.arguments().isEmpty())
        return;
    removeDevice(message.arguments().constFirst().value<QDBusObjectPath>().path());
}
