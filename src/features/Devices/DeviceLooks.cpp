/*
 * Turns a battery level and a charge state into the finished look of the bar, so QML only has to
 * paint it. batteryBar maps the int from QML to a charge state and passes it to
 * DeviceBatteryBarLook::of, which works out the width and then the colours.
 */
#include "DeviceLooks.h"

#include "DS.h"

#include <algorithm>

namespace {
QColor withAlpha(const QColor &c, double alpha)
{
    QColor out = c;
    out.setAlphaF(float(alpha));
    return out;
}
}

DeviceBatteryBarLook DeviceBatteryBarLook::of(int level, DeviceChargeState charge)
{
    DeviceBatteryBarLook look;
    // Whole-number product, real division: 1 % is 0.22 px, which the floor of 2 then covers.
    const int clamped = std::clamp(level, 0, 100);
    // Level 50 gives 50 * 22 / 100 = 11 px; the clamp keeps 130 at 22 px.
    look.fillWidth = std::max(minFill, double(clamped * int(maxFill)) / 100.0);
    // Charging outranks a low level: 10 % on the charger is green, not red. An unknown state is
    // coloured by level, like discharging.
    const bool charged = charge == DeviceChargeState::charging || charge == DeviceChargeState::full;
    if (charged) {
        look.outline = withAlpha(DS::batteryGreen(), 0.65);
        look.fill = DS::batteryGreen();
    } else if (level > 20) {
        look.outline = withAlpha(Qt::white, 0.34);
        look.fill = withAlpha(Qt::white, 0.72);
    } else {
        look.outline = withAlpha(DS::recordingRed(), 0.7);
        look.fill = DS::recordingRed();
    }
    look.bolt = charged;
    look.pulses = charge == DeviceChargeState::charging;
    return look;
}

DeviceChargeState DeviceLooks::chargeFromInt(int charge)
{
    switch (charge) {
    case int(DeviceChargeState::discharging):
        return DeviceChargeState::discharging;
    case int(DeviceChargeState::charging):
        return DeviceChargeState::charging;
    case int(DeviceChargeState::full):
        return DeviceChargeState::full;
    default:
        return DeviceChargeState::unknown;
    }
}

DeviceBatteryBarLook DeviceLooks::batteryBar(int level, int charge) const
{
    return DeviceBatteryBarLook::of(level, chargeFromInt(charge));
}
