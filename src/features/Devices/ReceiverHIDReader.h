#pragma once

#include "DeviceBatteryRules.h"
#include "HidReceivers.h"
#include "Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

// Batteries of the devices behind a Logitech wireless receiver, over HID++ 2.0. For each device
// slot it finds a battery feature through the Root feature (Unified Battery 0x1004, else Battery
// Level Status 0x1000, else Battery Voltage 0x1001) and the Device Name and Type feature
// (0x0005), asks the battery status every 30 s while a receiver is open, and reads the name and
// type once. Requests go out as 20-byte long reports; only answers in a short or long HID++
// report (0x10, 0x11) count. Name exchanges run one per slot: a chunk answer counts only for
// the one chunk asked, and an exchange left unanswered since the last poll starts again.
class ReceiverHIDReader : public QObject {
    Q_OBJECT
public:
    struct Reading {
        QString name;
        DeviceKind kind = DeviceKind::generic;
        int level = 0;
        DeviceChargeState charge = DeviceChargeState::unknown;
        bool operator==(const Reading &) const = default;
    };

    static constexpr double pollInterval = 30.0;
    // The slots asked, in this order: the receiver's six, then the protocol's own 0xFF.
    static constexpr int indexes[] = {1, 2, 3, 4, 5, 6, 255};

    ReceiverHIDReader(HidReceivers &receivers, Scheduler &scheduler, QObject *parent = nullptr);
    ~ReceiverHIDReader() override;

    // Called when a level or charge state changes, a level goes, a name is complete, or the
    // receiver leaves (its devices with it).
    std::function<void()> onUpdate;

    // Opens the receiver and polls; watches for one plugged in later. Idempotent.
    void start();
    // Closes the receiver and forgets everything; onUpdate is not called.
    void stop();
    // Asks every slot for its battery (and restarts name exchanges left unanswered).
    void probe();
    // One input report of the receiver.
    void handle(const QByteArray &report);

    bool isOpen() const { return m_channel != nullptr; }
    // One reading per slot with a level, in slot order; "Device" while the name is unknown.
    QList<Reading> currentReadings() const;
    DeviceChargeState charge(const QString &name) const;

    // A name that arrived twice in a row ("KeysKeys") once.
    static QString dedouble(const QString &name);
    // Device type code → kind.
    static DeviceKind kindForType(int code);
    // Unified Battery's charging status → charge state (4 is a charging error: unknown).
    static DeviceChargeState unifiedCharge(int code);
    // Battery Level Status's status → charge state (5 to 7 are errors: unknown).
    static DeviceChargeState levelStatusCharge(int code);
    // A Li-ion cell's voltage as percent (4186 mV full, 3500 mV empty).
    static int percentForMillivolts(int millivolts);

private:
    enum class BatteryFeature { unified, levelStatus, voltage };
    struct NameExchange {
        bool lookupPending = false;
        bool typePending = false;
        bool lengthPending = false;
        bool chunkPending = false;
        bool answeredSincePoll = false;
    };

    void open();
    void release();
    void send(int index, int feature, int function, QByteArray parameters = {});
    void lookUpBattery(int index, BatteryFeature feature);
    void startNameExchange(int index);
    void store(int index, std::optional<int> level, DeviceChargeState charge);
    void handleName(int index, int function, const QByteArray &r);
    void updated();

    HidReceivers &m_receivers;
    Scheduler &m_scheduler;
    bool m_wanted = false;
    std::unique_ptr<HidChannel, void (*)(HidChannel *)> m_channel;
    TaskHandle m_poll;

    std::map<int, int> m_batteryFeature;
    std::map<int, BatteryFeature> m_batteryKind;
    std::map<int, int> m_nameFeature;
    std::map<int, QString> m_names;
    std::map<int, bool> m_nameDone;
    std::map<int, int> m_nameLength;
    std::map<int, DeviceKind> m_kinds;
    std::map<int, int> m_levels;
    std::map<int, DeviceChargeState> m_charges;
    std::map<int, NameExchange> m_exchanges;
};
