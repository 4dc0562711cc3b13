/*
 * Feeds the UPowerClient mirror from D-Bus without blocking: start() wires up signals and service
 * watchers, then reload() begins the first load. A device load goes from loadDevices() to one
 * deviceRead() per path, gathering in m_loading until m_pending reaches zero and the whole set
 * replaces the old one. The power profile is looked up by index, with loadProfile() and
 * profileRead() handing over to each other until one service name answers or both are used up.
 */
#include "BusUPowerClient.h"

#include "DBusPropertyMirror.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {
struct ProfileService {
    QString name;
    QString path;
};
const std::array<ProfileService, 2> profileServices{{
    {QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles")},
    {QStringLiteral("org.freedesktop.UPower.PowerProfiles"), QStringLiteral("/org/freedesktop/UPower/PowerProfiles")},
}};
const QString activeProfileName = QStringLiteral("ActiveProfile");

// Checks the type first because toString() would also turn a number into text and pass it off as a
// profile name.
std::optional<QString> profileFrom(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}
}

BusUPowerClient::BusUPowerClient(QDBusConnection connection, QObject *parent)
    : UPowerClient(parent), m_connection(std::move(connection))
{}

BusUPowerClient::~BusUPowerClient() = default;

// Each mirror counts its own calls and m_calls adds the EnumerateDevices ones; before start() the
// mirror pointers are null, so the sum is 0.
int BusUPowerClient::callCount() const
{
    int calls = m_calls;
    if (m_devices)
        calls += m_devices->callCount();
    for (const DBusPropertyMirror *profile : m_profiles)
        if (profile)
            calls += profile->callCount();
    return calls;
}

void BusUPowerClient::start()
{
    // m_started is set only once the bus is connected, so a start() without a connection does
    // nothing and can be tried again.
    if (m_started || !m_connection.isConnected())
        return;
    m_started = true;
    // Reading a device may start UPower, as any call to it does.
    m_devices = new DBusPropertyMirror(
        m_connection, {.service = UPower::service, .interface = UPower::deviceInterface, .startsService = true}, this);
    connect(m_devices, &DBusPropertyMirror::loaded, this,
            [this](const QString &path, const QVariantMap &properties) { deviceRead(path, properties); });
    connect(m_devices, &DBusPropertyMirror::failed, this,
            [this](const QString &path) { deviceRead(path, std::nullopt); });
    connect(m_devices, &DBusPropertyMirror::changed, this,
            [this](const DBusPropertyChange &change) { changeDevice(change.path, change.values, change.invalidated); });
    // This connect takes the slot by name, so the compiler does not notice when onDeviceAdded or
    // its signature no longer matches.
    m_connection.connect(UPower::service, UPower::path, UPower::service, QStringLiteral("DeviceAdded"), this,
                         SLOT(onDeviceAdded(QDBusMessage)));
    m_connection.connect(UPower::service, UPower::path, UPower::service, QStringLiteral("DeviceRemoved"), this,
                         SLOT(onDeviceRemoved(QDBusMessage)));
    for (int i = 0; i < int(profileServices.size()); ++i) {
        const ProfileService &s = profileServices[size_t(i)];
        auto *mirror = new DBusPropertyMirror(
            m_connection, {.service = s.name, .path = s.path, .interface = s.name, .startsService = true}, this);
        m_profiles[size_t(i)] = mirror;
        // The index is captured by value so that profileRead() knows which name to try next; an
        // answer without ActiveProfile counts as a failure.
        connect(mirror, &DBusPropertyMirror::loaded, this, [this, i](const QString &, const QVariantMap &properties) {
            profileRead(i, properties.contains(activeProfileName) ? profileFrom(properties.value(activeProfileName))
                                                                  : std::nullopt);
        });
        connect(mirror, &DBusPropertyMirror::failed, this, [this, i] { profileRead(i, std::nullopt); });
        connect(mirror, &DBusPropertyMirror::changed, this, [this](const DBusPropertyChange &change) {
            if (!change.values.contains(activeProfileName))
                return;
            // What the service says now outranks an answer still on its way.
            for (DBusPropertyMirror *profile : m_profiles)
                profile->forget();
            setActiveProfile(profileFrom(change.values.value(activeProfileName)));
        });
    }

    const auto mode = QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration;
    auto *upower = new QDBusServiceWatcher(UPower::service, m_connection, mode, this);
    connect(upower, &QDBusServiceWatcher::serviceRegistered, this, [this] { loadDevices(); });
    connect(upower, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Raising the generation makes a late EnumerateDevices answer fail its check, so it cannot
        // refill the mirror after it is emptied here.
        ++m_generation;
        m_devices->forget();
        m_pending = 0;
        replaceDevices({});
    });
    auto *profiles = new QDBusServiceWatcher(profileServices[0].name, m_connection, mode, this);
    profiles->addWatchedService(profileServices[1].name);
    connect(profiles, &QDBusServiceWatcher::serviceRegistered, this, [this] { loadProfile(0); });
    // One name leaving does not mean the other is gone, so the search runs again from the first.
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
    // The lambda keeps the number this load was given: if a second load starts, m_generation moves
    // from, say, 4 to 5 and the answer tagged 4 is ignored.
    const quint64 generation = ++m_generation;
    m_devices->forget();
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
        // The display device is asked for whether or not the enumeration lists it, and the
        // contains() check keeps a path from being loaded and counted twice.
        QStringList paths{UPower::displayDevicePath};
        for (const QDBusObjectPath &p : reply.value())
            if (!paths.contains(p.path()))
                paths << p.path();
        // Set before the loads, because deviceRead() takes 0 to mean that no load is running. With
        // the display device and two others it is 3, and the third answer publishes the set.
        m_pending = int(paths.size());
        for (const QString &path : paths)
            m_devices->load(path);
    });
}

void BusUPowerClient::deviceRead(const QString &path, const std::optional<QVariantMap> &properties)
{
    // A device added after the load: its own answer goes straight into the mirror.
    if (m_pending == 0) {
        if (properties)
            setDevice(path, *properties);
        return;
    }
    // A failed read still counts down, otherwise one device that cannot be read would hold back
    // the whole set; that device is simply left out.
    if (properties)
        m_loading.insert(path, *properties);
    if (--m_pending == 0)
        replaceDevices(std::exchange(m_loading, {}));
}

// Index 0 starts a fresh search and makes both mirrors forget first; 1 continues it after the
// first name gave nothing, and 2 is past the end, so the profile becomes none. Needs the mirrors
// that start() creates.
void BusUPowerClient::loadProfile(int nameIndex)
{
    if (nameIndex == 0)
        for (DBusPropertyMirror *profile : m_profiles)
            profile->forget();
    if (nameIndex >= int(profileServices.size())) {
        setActiveProfile(std::nullopt);
        return;
    }
    m_profiles[size_t(nameIndex)]->load();
}

void BusUPowerClient::profileRead(int nameIndex, const std::optional<QString> &profile)
{
    if (profile)
        setActiveProfile(profile);
    else
        loadProfile(nameIndex + 1);
}

void BusUPowerClient::onDeviceAdded(const QDBusMessage &message)
{
    if (message.arguments().isEmpty())
        return;
    // An argument that is not an object path gives an empty path, which is not loaded.
    const QString path = message.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!path.isEmpty())
        m_devices->load(path);
}

void BusUPowerClient::onDeviceRemoved(const QDBusMessage &message)
{
    if (message.arguments().isEmpty())
        return;
    removeDevice(message.arguments().constFirst().value<QDBusObjectPath>().path());
}
