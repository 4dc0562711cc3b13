#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// The names UPower and power-profiles-daemon use.
namespace UPower {
inline const QString service = QStringLiteral("org.freedesktop.UPower");
inline const QString path = QStringLiteral("/org/freedesktop/UPower");
inline const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
inline const QString displayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
// Device Type values.
inline constexpr qint64 linePower = 1;
inline constexpr qint64 battery = 2;
// Device State values.
inline constexpr qint64 charging = 1;
inline constexpr qint64 fullyCharged = 4;
inline const QString powerSaver = QStringLiteral("power-saver");

// Typed reads of a property: a value of another type reads as absent.
std::optional<double> number(const QVariantMap &properties, const QString &name);
std::optional<qint64> integer(const QVariantMap &properties, const QString &name);
std::optional<bool> boolean(const QVariantMap &properties, const QString &name);
}

// What the machine's own power supply says, read from UPower's devices.
struct PowerSupplyState {
    // The internal battery's charge, rounded half away from zero; none without a battery or
    // without a Percentage.
    std::optional<int> percent;
    bool hasBattery = false;
    bool charging = false;
    // A line-power device is online.
    bool onAC = false;
    friend bool operator==(const PowerSupplyState &, const PowerSupplyState &) = default;
};

// UPower's devices (and the active power profile) as one mirror, kept up to date from the
// services' own signals; reading it never calls the bus. `BusUPowerClient` feeds it from the
// system bus, `FakeUPowerClient` in tests.
class UPowerClient : public QObject {
    Q_OBJECT
public:
    // Object path → the Device interface's properties; the display device included.
    using Devices = QMap<QString, QVariantMap>;

    explicit UPowerClient(QObject *parent = nullptr) : QObject(parent) {}
    ~UPowerClient() override = default;

    // Subscriptions first, then one load. Idempotent.
    virtual void start() = 0;
    // Loads everything again (after a wake, when signals may have been missed).
    virtual void reload() = 0;
    // Calls made to the services so far.
    virtual int callCount() const { return 0; }

    const Devices &devices() const { return m_devices; }
    // power-profiles-daemon's ActiveProfile; none without the service.
    const std::optional<QString> &activeProfile() const { return m_profile; }
    bool lowPowerMode() const { return m_profile == UPower::powerSaver; }

    // The machine's own battery as a device: the first present device (never the display
    // device) of Type battery that powers the machine. UPower's display device is a composite of
    // all of them and carries no design energy, capacity or cycle count, so health is read here.
    std::optional<QVariantMap> internalBattery() const;
    PowerSupplyState state() const;

Q_SIGNALS:
    // Something in the mirror really changed (a device, its properties, or the profile).
    void changed();

protected:
    void replaceDevices(Devices devices);
    void setDevice(const QString &path, const QVariantMap &properties);
    void removeDevice(const QString &path);
    void changeDevice(const QString &path, const QVariantMap &changed, const QStringList &invalidated);
    void setActiveProfile(const std::optional<QString> &profile);

private:
    Devices m_devices;
    std::optional<QString> m_profile;
};
