#pragma once

#include "DeviceBatteryRules.h"
#include "PowerMonitor.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The Glances strip's battery group: the computer's own battery, absent without one. Made by
// its body (`BatteryGlance {}`), the power monitor taken from its engine. Main thread only.
class BatteryGlance : public QObject, public TakesFeatures<BatteryGlance> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(PowerMonitor *power READ power NOTIFY powerChanged)
    Q_PROPERTY(bool hasBattery READ hasBattery NOTIFY batteryChanged)
    Q_PROPERTY(int batteryPercent READ batteryPercent NOTIFY batteryChanged)
    Q_PROPERTY(QString batteryText READ batteryText NOTIFY batteryChanged)
    Q_PROPERTY(bool showsPlug READ showsPlug NOTIFY batteryChanged)
    // The percentage in the recording red.
    Q_PROPERTY(bool batteryLow READ batteryLow NOTIFY batteryChanged)
    // The battery bar's charge (a DeviceChargeState as int).
    Q_PROPERTY(int chargeState READ chargeState NOTIFY batteryChanged)

public:
    static constexpr int lowBattery = 20;

    struct BatteryGroup {
        int percent = 0;
        bool plug = false;
        bool low = false;
        DeviceChargeState charge = DeviceChargeState::unknown;
        friend bool operator==(const BatteryGroup &, const BatteryGroup &) = default;
    };

    explicit BatteryGlance(QObject *parent = nullptr);
    explicit BatteryGlance(PowerMonitor *power, QObject *parent = nullptr);

    PowerMonitor *power() const { return m_power; }
    void takeFeatures(FeatureRegistry &features);
    void setPower(PowerMonitor *power);

    std::optional<BatteryGroup> battery() const;
    bool hasBattery() const { return battery().has_value(); }
    int batteryPercent() const { return battery().value_or(BatteryGroup{}).percent; }
    QString batteryText() const;
    bool showsPlug() const { return battery().value_or(BatteryGroup{}).plug; }
    bool batteryLow() const { return battery().value_or(BatteryGroup{}).low; }
    int chargeState() const { return int(battery().value_or(BatteryGroup{}).charge); }

    // The battery bar's charge for the computer's battery.
    static DeviceChargeState macChargeState(int percent, bool charging, bool onACPower);
    static std::optional<BatteryGroup> batteryGroup(std::optional<int> percent, bool charging, bool onACPower);

Q_SIGNALS:
    void powerChanged();
    void batteryChanged();

private:
    QPointer<PowerMonitor> m_power;
    QMetaObject::Connection m_connection;
};
