/*
 * Publishes a sorted list of Bluetooth devices and connects or disconnects them on request. All
 * list changes go through refresh(), which parses the mirror anew and signals only when the result
 * differs from the last one. The timer, the Connected signal and the end of a toggle merely decide
 * when that refresh happens. Watchers are counted, so each start() needs its own stop() before the
 * timer and subscription end.
 */
#include "BluetoothManager.h"

#include "BluetoothReport.h"

#include <QCollator>
#include <QMap>
#include <QPointer>

BluetoothManager::BluetoothManager(BluetoothBus &bus, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_bus(bus), m_scheduler(scheduler)
{}

BluetoothManager::~BluetoothManager() = default;

// Makes "aa:bb:0c" and "AA-BB-0C" the same id, "AABB0C", so that entries for one device can be
// merged in parse().
QString BluetoothManager::normalize(const QString &address)
{
    const QString upper = address.toUpper();
    QString digits;
    for (const QChar c : upper)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))
            digits.append(c);
    return digits.isEmpty() ? upper : digits;
}

bool BluetoothManager::isBLE(const QVariantMap &device)
{
    const auto cod = Bluez::integer(device.value(QStringLiteral("Class")));
    if (!cod || *cod == 0)
        return true;
    // Reached only with a non-zero class, so a device with a class is LE only if its address type
    // is random.
    return Bluez::text(device.value(QStringLiteral("AddressType"))) == QStringLiteral("random");
}

QList<BluetoothManager::BTDevice> BluetoothManager::parse(const BluetoothBus::Objects &objects)
{
    // Keyed by normalized address to merge duplicates. Its values come out in id order, which the
    // stable sort below keeps for devices whose names compare equal.
    QMap<QString, BTDevice> byId;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (!it->has(Bluez::deviceInterface))
            continue;
        const QVariantMap d = it->interfaces.value(Bluez::deviceInterface);
        const bool connected = Bluez::boolean(d.value(QStringLiteral("Connected"))).value_or(false);
        if (!connected && !Bluez::boolean(d.value(QStringLiteral("Paired"))).value_or(false))
            continue;
        BTDevice device;
        device.name = Bluez::text(d.value(QStringLiteral("Alias"))).value_or(QString()).trimmed();
        // Without an address the name stands in, and the id is then derived from it.
        device.address = Bluez::text(d.value(QStringLiteral("Address"))).value_or(device.name);
        device.id = normalize(device.address);
        device.kind = DeviceRules::kindFor(
            device.name, BluetoothReport::minorFromIcon(Bluez::text(d.value(QStringLiteral("Icon")))));
        device.connected = connected;
        device.isBLE = isBLE(d);
        // A connected device is never replaced by a not-connected one (the same device seen by
        // two adapters); otherwise the later one wins.
        const auto known = byId.constFind(device.id);
        if (known != byId.cend() && known->connected && !device.connected)
            continue;
        byId.insert(device.id, device);
    }
    QList<BTDevice> list = byId.values();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&collator](const BTDevice &a, const BTDevice &b) {
        if (a.connected != b.connected)
            return a.connected;
        return collator.compare(a.name, b.name) < 0;
    });
    return list;
}

void BluetoothManager::start()
{
    // The count rises even on this early return; only the step from 0 to 1 sets anything up.
    if (m_watchers++ > 0)
        return;
    m_started = true;
    m_bus.start();
    m_subscription = connect(&m_bus, &BluetoothBus::propertiesChanged, this, &BluetoothManager::onProperties);
    m_timer = m_scheduler.every(refreshInterval, [this] { refresh(); });
    refresh();
}

void BluetoothManager::stop()
{
    // A surplus stop() at zero leaves the count at zero, so it cannot go negative and upset the
    // next start().
    if (m_watchers == 0 || --m_watchers > 0)
        return;
    m_started = false;
    m_timer = {};
    disconnect(m_subscription);
}

void BluetoothManager::refresh()
{
    bool adapter = false;
    for (const BluezObject &o : m_bus.objects())
        adapter = adapter || o.has(Bluez::adapterInterface);
    QList<BTDevice> list = parse(m_bus.objects());
    // An unchanged result is not announced, so the periodic refresh does not make the view rebuild
    // its list every 30 s.
    if (list == m_devices && adapter == m_hasAdapter)
        return;
    m_devices = std::move(list);
    m_hasAdapter = adapter;
    ++m_publishCount;
    Q_EMIT devicesChanged();
}

void BluetoothManager::onProperties(const QString &path, const QString &interface, const QStringList &names)
{
    if (interface != Bluez::deviceInterface || !names.contains(QStringLiteral("Connected")))
        return;
    // The signal carries only property names, so the new value is read from the mirror. An object
    // that is already gone counts as disconnected.
    const bool connected =
        Bluez::boolean(m_bus.objects().value(path).property(Bluez::deviceInterface, QStringLiteral("Connected")))
            .value_or(false);
    later(connected ? connectDelay : disconnectDelay);
}

void BluetoothManager::later(double seconds)
{
    // Discards handles of refreshes that have run, which keeps the list from growing. Pending ones
    // stay, so a new delay does not replace an earlier one.
    std::erase_if(m_delayed, [](const TaskHandle &h) { return !h.isActive(); });
    m_delayed.push_back(m_scheduler.after(seconds, [this] { refresh(); }));
}

void BluetoothManager::toggle(const BTDevice &device)
{
    if (device.isBLE)
        return;
    QString path;
    // Matches the raw address, not the normalized id, and takes the first object that has it.
    for (auto it = m_bus.objects().cbegin(); it != m_bus.objects().cend(); ++it)
        if (it->has(Bluez::deviceInterface)
            && Bluez::text(it->property(Bluez::deviceInterface, QStringLiteral("Address"))) == device.address) {
            path = it.key();
            break;
        }
    if (path.isEmpty())
        return;
    // The direction comes from the mirror rather than from device.connected, since the caller's
    // copy may be out of date.
    const bool connected =
        Bluez::boolean(m_bus.objects().value(path).property(Bluez::deviceInterface, QStringLiteral("Connected")))
            .value_or(false);
    // The guarded pointer covers a reply that arrives after the manager has been destroyed.
    m_bus.setConnected(path, !connected, [self = QPointer<BluetoothManager>(this)](bool ok) {
        if (!self)
            return;
        if (ok)
            self->later(toggleDelay);
        else
            self->refresh();
    });
}

void BluetoothManager::toggle(const QString &id)
{
    // An id that is no longer in the published list does nothing.
    for (const BTDevice &d : m_devices)
        if (d.id == id)
            return toggle(d);
}
