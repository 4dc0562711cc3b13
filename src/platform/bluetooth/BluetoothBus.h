#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

// The interfaces of BlueZ's object tree the program reads.
namespace Bluez {
inline const QString service = QStringLiteral("org.bluez");
inline const QString adapterInterface = QStringLiteral("org.bluez.Adapter1");
inline const QString deviceInterface = QStringLiteral("org.bluez.Device1");
inline const QString batteryInterface = QStringLiteral("org.bluez.Battery1");

// Typed reads of a property value: a value of another type reads as absent, so a service that
// sends a text where a number belongs cannot be mistaken for a level.
std::optional<QString> text(const QVariant &value);
std::optional<bool> boolean(const QVariant &value);
// Any integer type (BlueZ sends levels as bytes); never a boolean, a text or a float.
std::optional<qint64> integer(const QVariant &value);
std::optional<QStringList> texts(const QVariant &value);
}

// One object of the tree: the properties of each of its interfaces.
struct BluezObject {
    QMap<QString, QVariantMap> interfaces;

    bool has(const QString &interface) const { return interfaces.contains(interface); }
    QVariant property(const QString &interface, const QString &name) const
    {
        return interfaces.value(interface).value(name);
    }
};

// BlueZ's objects as one mirror, kept up to date from the service's own signals. The mirror is
// the same for every implementation; an implementation only feeds it (`BluezClient` from the
// system bus, `FakeBluetoothBus` in tests). Reading it never calls the bus. Objects are ordered
// by path, so every adapter's devices come in path order.
class BluetoothBus : public QObject {
    Q_OBJECT
public:
    using Objects = QMap<QString, BluezObject>;

    explicit BluetoothBus(QObject *parent = nullptr) : QObject(parent) {}
    ~BluetoothBus() override = default;

    // Begins following the service: subscriptions first, then one load of the tree. Idempotent;
    // the mirror then follows the service until the object goes.
    virtual void start() = 0;

    const Objects &objects() const { return m_objects; }
    // The number of calls made to the service (the load of the tree and the connection calls).
    virtual int callCount() const { return 0; }

    // Device1.Connect() (or Disconnect()) on the object at `path`, asynchronously, at most
    // `connectTimeoutMs`; `done` runs once on the main thread, true when the call succeeded, false
    // on an org.bluez.Error, a missing service or the time-out. Never after the bus object is gone.
    using ConnectDone = std::function<void(bool ok)>;
    static constexpr int connectTimeoutMs = 30000;
    virtual void setConnected(const QString &path, bool connect, ConnectDone done) = 0;

Q_SIGNALS:
    void interfacesAdded(const QString &path, const QStringList &interfaces);
    void interfacesRemoved(const QString &path, const QStringList &interfaces);
    // Only for properties whose value changed (or went).
    void propertiesChanged(const QString &path, const QString &interface, const QStringList &names);
    // The whole mirror was replaced: the tree loaded, or emptied because the service left.
    void reloaded();

protected:
    // What implementations feed in; each updates the mirror, then tells the listeners.
    void replaceAll(Objects objects);
    void addInterfaces(const QString &path, const QMap<QString, QVariantMap> &interfaces);
    void removeInterfaces(const QString &path, const QStringList &interfaces);
    void changeProperties(const QString &path, const QString &interface, const QVariantMap &changed,
                          const QStringList &invalidated);

private:
    Objects m_objects;
};
