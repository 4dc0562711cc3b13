#pragma once

#include "DeviceBatteryRules.h"
#include "LiveActivity.h"

#include <QColor>

// The two device notices of the closed notch: "device.connect" when a device has connected and
// its battery is known, "device.low" when a battery falls to the low threshold. Their wing views
// (src/ui/bluetooth) take the symbol, the text and the tint decided here.
namespace DeviceFlash {
inline const QString connectId = QStringLiteral("device.connect");
inline const QString lowId = QStringLiteral("device.low");

struct Notice {
    LiveActivity activity;
    // How long the notice stays.
    double seconds = 0;
};

// The device's icon and summary text in the primary text colour, 6 s.
Notice connected(const DeviceRecord &device);
// The device's icon and `level` followed by "%" in the warning colour, 5 s.
Notice low(const DeviceRecord &device, int level);
}
