/*
 * Builds device records from the BlueZ object mirror, for connected devices only. Icon names are
 * first translated to a device type word, which together with the device name decides the kind and
 * then the symbol. The functions keep no state, so the result depends only on the objects and the
 * tracked paths passed in.
 */
#include "BluetoothReport.h"

#include <limits>

namespace BluetoothReport {

std::optional<QString> minorFromIcon(const std::optional<QString> &icon)
{
    if (!icon)
        return std::nullopt;
    if (*icon == QLatin1String("audio-headphones"))
        return QStringLiteral("Headphones");
    if (*icon == QLatin1String("audio-headset"))
        return QStringLiteral("Headset");
    if (*icon == QLatin1String("input-mouse"))
        return QStringLiteral("Mouse");
    if (*icon == QLatin1String("input-keyboard"))
        return QStringLiteral("Keyboard");
    if (*icon == QLatin1String("input-tablet"))
        return QStringLiteral("Trackpad");
    // An unlisted icon gives the same result as no icon, leaving kindFor() without a type word.
    return std::nullopt;
}

QList<DeviceRecord> devices(const BluetoothBus::Objects &objects, const QSet<QString> &leTracked)
{
    QList<DeviceRecord> list;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const BluezObject &object = it.value();
        if (!object.has(Bluez::deviceInterface))
            continue;
        if (Bluez::boolean(object.property(Bluez::deviceInterface, QStringLiteral("Connected"))) != true)
            continue;
        DeviceRecord d;
        d.name =
            Bluez::text(object.property(Bluez::deviceInterface, QStringLiteral("Alias"))).value_or(QString()).trimmed();
        const std::optional<QString> address =
            Bluez::text(object.property(Bluez::deviceInterface, QStringLiteral("Address")));
        // The name replaces a missing address, so the record still gets an identifier.
        d.address = DeviceRules::normalize(address ? *address : d.name);
        d.kind = DeviceRules::kindFor(
            d.name, minorFromIcon(Bluez::text(object.property(Bluez::deviceInterface, QStringLiteral("Icon")))));
        d.symbol = DeviceRules::symbolFor(d.name, d.kind);
        // A path in leTracked still yields a record, but its level is not filled in here.
        if (!leTracked.contains(it.key())) {
            const std::optional<qint64> level =
                Bluez::integer(object.property(Bluez::batteryInterface, QStringLiteral("Percentage")));
            // A missing or out-of-range percentage leaves the level unset instead of storing a
            // truncated number.
            if (level && *level >= std::numeric_limits<int>::min() && *level <= std::numeric_limits<int>::max())
                d.single = int(*level);
        }
        list << d;
    }
    return list;
}

}
