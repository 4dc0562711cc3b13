#pragma once

#include "BluetoothBus.h"
#include "DeviceBatteryRules.h"

#include <QList>
#include <QSet>

// The Bluetooth devices of the battery list, read from the BlueZ mirror: every adapter's
// connected devices in path order. The LE reader's devices carry no level here: the battery
// model takes theirs from the reader.
namespace BluetoothReport {
// BlueZ's icon name as a minor type: "Headphones", "Headset", "Mouse", "Keyboard", "Trackpad",
// else none.
std::optional<QString> minorFromIcon(const std::optional<QString> &icon);
QList<DeviceRecord> devices(const BluetoothBus::Objects &objects, const QSet<QString> &leTracked);
}
