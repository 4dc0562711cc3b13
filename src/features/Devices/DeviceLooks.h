#pragma once

#include "DeviceBatteryRules.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// How a device's battery bar looks for a level and charge state: a 26 × 13 body whose fill is
// the level's share of 22 pixels (never under 2), green while charging or full, red at 20 % or
// less, white otherwise; a bolt over it while charging or full, pulsing only while charging.
struct DeviceBatteryBarLook {
    Q_GADGET
    QML_VALUE_TYPE(deviceBatteryBarLook)
    Q_PROPERTY(double fillWidth MEMBER fillWidth)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(bool bolt MEMBER bolt)
    Q_PROPERTY(bool pulses MEMBER pulses)
public:
    static constexpr double maxFill = 22;
    static constexpr double minFill = 2;

    double fillWidth = minFill;
    // Body border and tip.
    QColor outline;
    QColor fill;
    bool bolt = false;
    bool pulses = false;

    static DeviceBatteryBarLook of(int level, DeviceChargeState charge);
    friend bool operator==(const DeviceBatteryBarLook &, const DeviceBatteryBarLook &) = default;
};
Q_DECLARE_METATYPE(DeviceBatteryBarLook)

// The device views' decisions as QML reaches them ("DeviceLooks.batteryBar(level, charge)").
// Charge states arrive as the ints the battery list hands out.
class DeviceLooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE DeviceBatteryBarLook batteryBar(int level, int charge) const;
    // An int from QML as a charge state; anything out of range is unknown.
    static DeviceChargeState chargeFromInt(int charge);
};
