/*
 * Merges the battery levels of three sources into one published list and raises the connect and
 * low notices. Everything ends in one merge, reached by two ways: a full refresh that prompts the
 * readers first, and a lighter one that only re-reads the BlueZ mirror when a reader or the bus
 * reports something. Connection changes schedule the full refresh after a short delay. Starting
 * subscribes to the bus and the readers, and stopping undoes that and empties the list. A flag
 * shared by both ways holds back reader callbacks while a refresh is under way.
 */
#include "DeviceBatteryManager.h"

#include "BluetoothBus.h"
#include "BluetoothReport.h"
#include "DeviceFlash.h"
#include "LiveActivityCoordinator.h"

#include <QSet>

#include <algorithm>

namespace {
// An absent level becomes an invalid variant, which keeps it apart from a real 0. Only the "level"
// role uses -1 for that.
QVariant optionalLevel(const std::optional<int> &level)
{
    return level ? QVariant(*level) : QVariant();
}
}

DeviceBatteryManager::DeviceBatteryManager(LiveActivityCoordinator *coordinator, BluetoothBus &bus,
                                           HidReceivers &receivers, Scheduler &scheduler, QObject *parent)
    : QObject(parent),
      m_coordinator(coordinator),
      m_bus(bus),
      m_scheduler(scheduler),
      m_ble(bus),
      m_receiver(receivers, scheduler),
      m_list(
          new KeyedList<Device>([](const Device &d) { return d.address; },
                                {{"address", [](const Device &d) { return QVariant(d.address); }},
                                 {"name", [](const Device &d) { return QVariant(d.name); }},
                                 {"kind", [](const Device &d) { return QVariant(DeviceRules::rawText(d.kind)); }},
                                 {"symbol", [](const Device &d) { return QVariant(d.symbol); }},
                                 {"level", [](const Device &d) { return QVariant(d.summaryLevel().value_or(-1)); }},
                                 {"levelText", [](const Device &d) { return QVariant(DeviceRules::summaryText(d)); }},
                                 {"charge", [](const Device &d) { return QVariant(int(d.charge)); }},
                                 {"left", [](const Device &d) { return optionalLevel(d.left); }},
                                 {"right", [](const Device &d) { return optionalLevel(d.right); }},
                                 {"caseLevel", [](const Device &d) { return optionalLevel(d.caseLevel); }},
                                 {"single", [](const Device &d) { return optionalLevel(d.single); }}},
                                this))
{}

DeviceBatteryManager::~DeviceBatteryManager() = default;

void DeviceBatteryManager::start()
{
    if (m_started)
        return;
    m_started = true;
    m_connections << connect(&m_bus, &BluetoothBus::propertiesChanged, this, &DeviceBatteryManager::onProperties)
                  << connect(&m_bus, &BluetoothBus::interfacesAdded, this, &DeviceBatteryManager::onAdded)
                  << connect(&m_bus, &BluetoothBus::interfacesRemoved, this, &DeviceBatteryManager::onRemoved)
                  << connect(&m_bus, &BluetoothBus::reloaded, this, [this] { readerUpdated(); });
    // Set before the readers start, so that nothing they report from then on is lost.
    m_ble.onUpdate = [this] { readerUpdated(); };
    m_receiver.onUpdate = [this] { readerUpdated(); };
    // A reader may report while it is being started. The flag drops those calls, and the refresh()
    // below covers them with a single merge.
    m_refreshing = true;
    m_ble.start();
    m_receiver.start();
    m_refreshing = false;
    Q_EMIT isRunningChanged();
    refresh();
    updateTimer();
}

void DeviceBatteryManager::updateTimer()
{
    bool connected = false;
    if (m_started) {
        // One connected device is enough, so the search ends at the first. Objects without a true
        // Connected value, adapters for instance, do not count.
        for (const BluezObject &object : m_bus.objects()) {
            if (Bluez::boolean(object.property(Bluez::deviceInterface, QStringLiteral("Connected"))) == true) {
                connected = true;
                break;
            }
        }
    }
    // A timer that already runs is left alone. This is called on every reader update, and
    // re-arming it each time would push the next refresh away again and again.
    if (!connected)
        m_refreshTimer.cancel();
    else if (!m_refreshTimer.isActive())
        m_refreshTimer = m_scheduler.every(refreshInterval, [this] { refresh(); });
}

void DeviceBatteryManager::stop()
{
    // The bus is cut off before the readers and the list are taken down, so no signal can start a
    // merge halfway through.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_ble.stop();
    m_receiver.stop();
    m_delayed.clear();
    const bool wasRunning = m_started;
    m_started = false;
    m_refreshTimer.cancel();
    if (m_coordinator) {
        m_coordinator->remove(DeviceFlash::connectId);
        m_coordinator->remove(DeviceFlash::lowId);
    }
    m_scanned.clear();
    // An empty list is not published again, so stopping twice sends neither devicesChanged nor
    // isRunningChanged a second time.
    if (!m_devices.isEmpty())
        publish({});
    if (wasRunning)
        Q_EMIT isRunningChanged();
}

void DeviceBatteryManager::refresh()
{
    // Updates the readers deliver during these two calls are dropped, since m_scanned is still the
    // old scan; the merge at the end takes them in. Answers that come later arrive through
    // readerUpdated().
    m_refreshing = true;
    m_ble.refresh();
    m_receiver.probe();
    m_refreshing = false;
    // Read after the LE reader's refresh, so that the scan goes by the reader's current set of
    // tracked devices.
    m_scanned = BluetoothReport::devices(m_bus.objects(), m_ble.tracked());
    merge();
}

void DeviceBatteryManager::readerUpdated()
{
    if (m_refreshing)
        return;
    // Reading the mirror costs no bus call, so the Bluetooth devices are read with every update.
    m_scanned = BluetoothReport::devices(m_bus.objects(), m_ble.tracked());
    merge();
    // A reload of the mirror also comes through here and can change which devices are connected.
    updateTimer();
}

// Sources are taken in order of rank: BlueZ, the LE reader, the receiver. A lower-cased name
// already seen shuts out the later sources, so a device known to two of them is listed once. BlueZ
// devices are not checked against each other: two mice of the same name but different addresses
// both stay.
void DeviceBatteryManager::merge()
{
    ++m_mergeCount;
    QSet<QString> seen;
    QList<Device> result;
    for (const Device &d : std::as_const(m_scanned)) {
        // Marked even when the device turns out to have no level, so a reader cannot list it a
        // second time under another key.
        seen.insert(d.name.toLower());
        if (d.left || d.right || d.caseLevel || d.single) {
            result << d;
            continue;
        }
        // A BlueZ device without a level of its own borrows the LE reader's by name and keeps its
        // address, kind and symbol. With no level there either, it is left out of the list.
        if (const std::optional<int> level = m_ble.level(d.name)) {
            Device withLevel = d;
            withLevel.single = level;
            withLevel.charge = ChargeState::unknown;
            result << withLevel;
        }
    }
    for (const auto &[path, reading] : m_ble.readings()) {
        const QString key = reading.name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        Device d;
        // Keyed by the whole name: two devices whose names share their hexadecimal letters
        // ("Mouse", "Muse") must never share a key.
        d.address = QStringLiteral("le:") + reading.name;
        d.name = reading.name;
        d.kind = Kind::generic;
        d.symbol = QStringLiteral("dot.radiowaves.left.and.right");
        d.single = reading.level;
        result << d;
    }
    const QList<ReceiverHIDReader::Reading> receiverReadings = m_receiver.currentReadings();
    for (const ReceiverHIDReader::Reading &reading : receiverReadings) {
        const QString key = reading.name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        Device d;
        d.address = QStringLiteral("hidpp:") + reading.name;
        d.name = reading.name;
        d.kind = reading.kind;
        d.symbol = DeviceRules::symbolFor(reading.name, reading.kind);
        d.single = reading.level;
        result << d;
    }
    // The receiver's charge state is applied by name to devices from every source. An unknown one
    // overwrites nothing.
    for (Device &d : result) {
        const ChargeState charge = m_receiver.charge(d.name);
        if (charge != ChargeState::unknown)
            d.charge = charge;
    }
    // Plain UTF-16 order, upper case before lower case, stable for equal names.
    std::stable_sort(result.begin(), result.end(), [](const Device &a, const Device &b) { return a.name < b.name; });

    // The device that connected last gets its notice as soon as its battery is known: at the
    // delayed refresh, or whenever BlueZ reports the level later.
    const auto pending = m_pendingFlashAddress
                             ? std::find_if(result.cbegin(), result.cend(),
                                            [&](const Device &d) { return d.address == *m_pendingFlashAddress; })
                             : result.cend();
    const std::optional<Device> flashed = pending != result.cend() ? std::optional<Device>(*pending) : std::nullopt;
    const bool flashPending = flashed.has_value();
    // A waiting connect notice gets past this check even if the list is the same, as when a listed
    // device drops and returns at an unchanged 80 %. The list is then published again as well.
    if (result == m_devices && !flashPending)
        return;
    // Kept because publish() replaces m_devices, and the low check below needs the levels from
    // before.
    const QList<Device> previous = m_devices;
    publish(result);

    if (m_coordinator) {
        for (const Device &n : std::as_const(m_devices)) {
            const std::optional<int> level = n.summaryLevel();
            if (!level)
                continue;
            const auto before =
                std::find_if(previous.begin(), previous.end(), [&](const Device &p) { return p.address == n.address; });
            if (before == previous.end())
                continue;
            const std::optional<int> was = before->summaryLevel();
            // Only a fall across the limit counts: 21 to 20 flashes, 20 to 19 does not, and a
            // device first seen at 15 stays silent because it has no earlier entry.
            if (was && *level <= lowThreshold && *was > lowThreshold) {
                const DeviceFlash::Notice notice = DeviceFlash::low(n, *level);
                m_coordinator->flash(notice.activity, notice.seconds);
            }
        }
    }

    if (flashPending) {
        if (m_coordinator) {
            const DeviceFlash::Notice notice = DeviceFlash::connected(*flashed);
            m_coordinator->flash(notice.activity, notice.seconds);
        }
        // Cleared even without a coordinator; otherwise every later merge would count as pending
        // and publish an unchanged list.
        m_pendingFlashAddress.reset();
    }
}

void DeviceBatteryManager::publish(QList<Device> devices)
{
    m_devices = std::move(devices);
    // The model is filled before the signal, so listeners find the same devices in it and in
    // devices().
    m_list->setItems(m_devices);
    ++m_publishCount;
    Q_EMIT devicesChanged();
}

void DeviceBatteryManager::later(double seconds)
{
    // Finished handles are swept out here, so the vector does not grow with every connection.
    // Refreshes still waiting are kept, and several can be due at once.
    std::erase_if(m_delayed, [](const TaskHandle &h) { return !h.isActive(); });
    m_delayed.push_back(m_scheduler.after(seconds, [this] { refresh(); }));
}

void DeviceBatteryManager::onProperties(const QString &path, const QString &interface, const QStringList &names)
{
    // A level BlueZ reports is in the mirror already: shown at once, whenever it comes. The LE
    // reader follows its own devices and merges on its update.
    if (interface == Bluez::batteryInterface) {
        if (names.contains(QStringLiteral("Percentage")) && !m_ble.tracked().contains(path))
            readerUpdated();
        return;
    }
    if (interface != Bluez::deviceInterface || !names.contains(QStringLiteral("Connected")))
        return;
    const auto object = m_bus.objects().find(path);
    if (object == m_bus.objects().end())
        return;
    updateTimer();
    // Reduced to the form the list uses as key, so the merge can find the device: "a4:c1:3e"
    // becomes "A4C13E".
    const QString address = DeviceRules::normalize(
        Bluez::text(object->property(Bluez::deviceInterface, QStringLiteral("Address"))).value_or(QString()));
    if (Bluez::boolean(object->property(Bluez::deviceInterface, QStringLiteral("Connected"))) == true) {
        // Only remembered here; the merge that finds the device with a level shows the notice.
        // There is one slot, so if A and then B connect before either level is known, only B gets
        // a notice.
        m_pendingFlashAddress = address;
        later(connectDelay);
    } else {
        // Only the waiting device's own disconnect cancels its notice; another device leaving does
        // not.
        if (m_pendingFlashAddress == address)
            m_pendingFlashAddress.reset();
        later(disconnectDelay);
    }
}

void DeviceBatteryManager::onAdded(const QString &path, const QStringList &interfaces)
{
    // A device can appear already connected, so the timer is checked whatever interfaces were
    // added.
    updateTimer();
    if (interfaces.contains(Bluez::batteryInterface) && !m_ble.tracked().contains(path))
        readerUpdated();
}

void DeviceBatteryManager::onRemoved(const QString &, const QStringList &interfaces)
{
    // A device that leaves the tree has gone as surely as one that disconnects.
    updateTimer();
    // Losing only the battery interface schedules nothing; the list catches up at the next merge.
    if (interfaces.contains(Bluez::deviceInterface))
        later(disconnectDelay);
}
