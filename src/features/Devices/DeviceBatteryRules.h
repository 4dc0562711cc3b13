#pragma once

#include <QString>

#include <optional>

// What a wireless device is, as the battery list and the Bluetooth screen tell them apart.
enum class DeviceKind { airpods, headphones, mouse, keyboard, trackpad, generic };

// Whether a device's battery is charging; unknown unless a source says.
enum class DeviceChargeState { unknown, discharging, charging, full };

// One device of the battery list. Levels are whole percent as the sources give them, never
// clamped. `address` is the device's key: its hardware address's hexadecimal digits for a
// Bluetooth device, "le:" or "hidpp:" and its name for one only a reader knows.
struct DeviceRecord {
    QString address;
    QString name;
    DeviceKind kind = DeviceKind::generic;
    QString symbol;
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> caseLevel;
    std::optional<int> single;
    DeviceChargeState charge = DeviceChargeState::unknown;

    // The level to show: a one-battery device's level, else the lower earbud, else the case.
    std::optional<int> summaryLevel() const;
    bool operator==(const DeviceRecord &) const = default;
};

// The naming rules several device models share.
namespace DeviceRules {
// Upper-cased, then only the hexadecimal digits (full-width forms too), in order; may be empty.
QString normalize(const QString &text);
// "airpod" in the name wins; else the minor type compared whole in any letter case.
DeviceKind kindFor(const QString &name, const std::optional<QString> &minor);
// The symbol name drawn for a device (see SymbolGlyphs).
QString symbolFor(const QString &name, DeviceKind kind);
// The summary level and "%", or "" without a level.
QString summaryText(const DeviceRecord &device);
// A kind's raw text ("airpods", "mouse", ...) and back; any other text gives nothing.
QString rawText(DeviceKind kind);
std::optional<DeviceKind> kindFromRaw(const QString &raw);
}
