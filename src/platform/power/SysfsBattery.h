#pragma once

#include "BatteryReading.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The battery from /sys/class/power_supply when UPower is not there: the first BAT* folder
// (energy_* or charge_* files, capacity, cycle_count, status) and whether a Mains supply is
// online. Every file is read through OutsideFile under a small cap; call off the main thread.
namespace SysfsBattery {
inline const QString standardRoot = QStringLiteral("/sys/class/power_supply");
// Larger than any attribute file the kernel writes.
inline constexpr qint64 fileCap = 4096;

// The battery folder's files by name (only those that could be read). Pure: what the fuzz
// target feeds.
std::optional<BatteryReading> parse(const QMap<QString, QByteArray> &files, bool mainsOnline);
// Reads `root` (the standard one in the program, a fixture folder in tests): the battery folder
// `name` (UPower's NativePath of the same battery), or without a name the first BAT* folder.
// None without that folder.
std::optional<BatteryReading> read(const QString &root, const QString &name = {});
}
