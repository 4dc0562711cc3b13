/*
 * Keeps a list of battery levels for connected low-energy devices, taken from the BlueZ object
 * mirror. Two collections work together: the tracked paths say which devices qualify, and the
 * readings hold the last level for those that reported one, so a tracked device may have no
 * reading yet. A full refresh rebuilds the tracked set, while mirror signals update a single path
 * through follow() or drop(). Both routes end in the onUpdate callback when there is something to
 * tell. Signals arrive only between start() and stop().
 */
#include "BLEBatteryReader.h"

#include <limits>

namespace {
const QString connectedKey = QStringLiteral("Connected");
const QString uuidsKey = QStringLiteral("UUIDs");
const QString percentageKey = QStringLiteral("Percentage");

// A 16-bit service number in the Bluetooth base UUID, the only form BlueZ lists.
bool offers(const QStringList &uuids, const QString &shortId)
{
    // For "180f" this gives "0000180f-0000-1000-8000-00805f9b34fb"; the bare short form is
    // accepted as well, both ignoring case.
    const QString full = QStringLiteral("0000%1-0000-1000-8000-00805f9b34fb").arg(shortId);
    for (const QString &uuid : uuids) {
        if (uuid.compare(full, Qt::CaseInsensitive) == 0 || uuid.compare(shortId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
}

BLEBatteryReader::BLEBatteryReader(BluetoothBus &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

BLEBatteryReader::~BLEBatteryReader() = default;

bool BLEBatteryReader::isLowEnergyBattery(const BluezObject &object)
{
    if (!object.has(Bluez::deviceInterface))
        return false;
    // Comparing with true also rejects a missing value, so a device without a readable Connected
    // property counts as not connected.
    if (Bluez::boolean(object.property(Bluez::deviceInterface, connectedKey)) != true)
        return false;
    const QStringList uuids = Bluez::texts(object.property(Bluez::deviceInterface, uuidsKey)).value_or(QStringList());
    return offers(uuids, QStringLiteral("180f")) || offers(uuids, QStringLiteral("1812"));
}

bool BLEBatteryReader::isPowered() const
{
    const BluetoothBus::Objects &objects = m_bus.objects();
    for (const BluezObject &object : objects) {
        if (object.has(Bluez::adapterInterface)
            && Bluez::boolean(object.property(Bluez::adapterInterface, QStringLiteral("Powered"))) == true)
            return true;
    }
    return false;
}

void BLEBatteryReader::start()
{
    if (m_started)
        return;
    m_started = true;
    // Connected before the mirror is started, so that a signal sent during its start is not
    // missed. The handles are kept so that stop() can undo exactly these connections.
    m_connections << connect(&m_bus, &BluetoothBus::propertiesChanged, this, &BLEBatteryReader::onProperties)
                  << connect(&m_bus, &BluetoothBus::interfacesAdded, this, &BLEBatteryReader::onAdded)
                  << connect(&m_bus, &BluetoothBus::interfacesRemoved, this, &BLEBatteryReader::onRemoved)
                  << connect(&m_bus, &BluetoothBus::reloaded, this, &BLEBatteryReader::onReloaded);
    m_bus.start();
    refresh();
}

void BLEBatteryReader::stop()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_started = false;
    m_tracked.clear();
    m_readings.clear();
}

void BLEBatteryReader::refresh()
{
    // Returning here leaves the tracked set and the readings untouched, so the last levels survive
    // while no adapter is powered.
    if (!m_started || !isPowered())
        return;
    const BluetoothBus::Objects &objects = m_bus.objects();
    QSet<QString> tracked;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (isLowEnergyBattery(it.value()))
            tracked.insert(it.key());
    }
    // Only readings of devices that no longer qualify go. The rest keep their place in the list,
    // and keep their old level if the loop below cannot read a new one.
    m_readings.removeIf([&](const auto &entry) { return !tracked.contains(entry.first); });
    m_tracked = tracked;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (tracked.contains(it.key()))
            readLevel(it.key());
    }
    updated();
}

std::optional<int> BLEBatteryReader::level(const QString &name) const
{
    const QString wanted = name.toLower();
    for (const auto &[path, reading] : m_readings) {
        if (reading.name.toLower() == wanted)
            return reading.level;
    }
    return std::nullopt;
}

bool BLEBatteryReader::readLevel(const QString &path)
{
    const auto object = m_bus.objects().find(path);
    if (object == m_bus.objects().end() || !object->has(Bluez::batteryInterface))
        return false;
    const std::optional<qint64> level = Bluez::integer(object->property(Bluez::batteryInterface, percentageKey));
    // Checked before the narrowing cast below, which could otherwise change the value. A rejected
    // level leaves any earlier reading in place.
    if (!level || *level < std::numeric_limits<int>::min() || *level > std::numeric_limits<int>::max())
        return false;
    QString name =
        Bluez::text(object->property(Bluez::deviceInterface, QStringLiteral("Alias"))).value_or(QString()).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Device");
    const Reading reading{name, int(*level)};
    // Replacing the entry in place preserves first-seen order, which decides the match in level()
    // when two devices share a name.
    for (auto &entry : m_readings) {
        if (entry.first == path) {
            entry.second = reading;
            return true;
        }
    }
    m_readings.append({path, reading});
    return true;
}

// Returns whether a reading was removed, not whether the path was tracked: a tracked device that
// never reported a level gives false. Callers that care about tracking look at m_tracked before
// calling.
bool BLEBatteryReader::drop(const QString &path)
{
    m_tracked.remove(path);
    return m_readings.removeIf([&](const auto &entry) { return entry.first == path; }) > 0;
}

bool BLEBatteryReader::follow(const QString &path)
{
    const auto object = m_bus.objects().find(path);
    if (object == m_bus.objects().end() || !isLowEnergyBattery(*object))
        return drop(path);
    // Tracked even if the level cannot be read yet, because onProperties() accepts later
    // Percentage changes only for tracked paths.
    m_tracked.insert(path);
    return readLevel(path);
}

void BLEBatteryReader::onProperties(const QString &path, const QString &interface, const QStringList &names)
{
    if (interface == Bluez::adapterInterface) {
        // Only power coming on leads to a refresh; when an adapter goes off, the readings stay as
        // they are.
        if (names.contains(QStringLiteral("Powered")) && isPowered())
            refresh();
        return;
    }
    if (interface == Bluez::deviceInterface) {
        if (!names.contains(connectedKey) && !names.contains(uuidsKey))
            return;
        // Taken before follow(), which may remove the path; afterwards a disconnection could not
        // be told from a device that was never tracked.
        const bool wasTracked = m_tracked.contains(path);
        follow(path);
        // A disconnection, or a device that now offers its battery.
        if (wasTracked || m_tracked.contains(path))
            updated();
        return;
    }
    if (interface == Bluez::batteryInterface && names.contains(percentageKey) && m_tracked.contains(path)) {
        if (readLevel(path))
            updated();
    }
}

void BLEBatteryReader::onAdded(const QString &path, const QStringList &interfaces)
{
    if (interfaces.contains(Bluez::adapterInterface) && isPowered()) {
        refresh();
        return;
    }
    // The battery interface can appear after the device itself. Following the path again then
    // picks up the first level.
    if (interfaces.contains(Bluez::deviceInterface) || interfaces.contains(Bluez::batteryInterface)) {
        const bool wasTracked = m_tracked.contains(path);
        follow(path);
        if (wasTracked || m_tracked.contains(path))
            updated();
    }
}

void BLEBatteryReader::onRemoved(const QString &path, const QStringList &interfaces)
{
    if (interfaces.contains(Bluez::deviceInterface) || interfaces.contains(Bluez::batteryInterface)) {
        const bool wasTracked = m_tracked.contains(path);
        // drop() stands first so that it runs in every case; with wasTracked in front, the short
        // circuit would skip the removal.
        if (drop(path) || wasTracked)
            updated();
    }
}

void BLEBatteryReader::onReloaded()
{
    if (isPowered()) {
        refresh();
        return;
    }
    // The service left (or has no powered adapter): devices the tree no longer holds are gone.
    const BluetoothBus::Objects &objects = m_bus.objects();
    bool changed = false;
    // Iterates over a copy because drop() removes paths from m_tracked during the loop.
    for (const QString &path : QSet<QString>(m_tracked)) {
        if (!objects.contains(path))
            changed = drop(path) || changed;
    }
    if (changed)
        updated();
}

void BLEBatteryReader::updated()
{
    if (onUpdate)
        onUpdate();
}
