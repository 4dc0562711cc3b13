/*
 * Feeds the Bluetooth mirror from BlueZ over D-Bus. start() subscribes to object and property
 * signals and watches the service come and go, then load() fetches the whole tree asynchronously.
 * Replies and signals end in the base class's feeding methods, which update the mirror and tell
 * listeners. A generation counter shared by load() and serviceLeft() keeps an outdated reply from
 * overwriting newer state. Connection requests report only success or failure and leave the mirror
 * alone.
 */
#include "BluezClient.h"

#include "DBusPropertyMirror.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>

namespace {
const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");

// a{sa{sv}}: an object's interfaces with their properties.
QMap<QString, QVariantMap> readInterfaces(const QDBusArgument &argument)
{
    QMap<QString, QVariantMap> interfaces;
    // Also catches the blank argument that argumentAt() returns, which then reads as no
    // interfaces.
    if (argument.currentType() != QDBusArgument::MapType)
        return interfaces;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString name;
        QVariantMap values;
        // Reading moves the argument forward, so the key must be taken before the value and each
        // begin needs its end.
        argument.beginMapEntry();
        argument >> name >> values;
        argument.endMapEntry();
        interfaces.insert(name, values);
    }
    argument.endMap();
    return interfaces;
}

QDBusArgument argumentAt(const QDBusMessage &message, int index)
{
    const QList<QVariant> arguments = message.arguments();
    // QtDBus hands over nested containers as QDBusArgument but simple types already converted, so
    // anything else at this index gives a blank argument.
    if (index >= arguments.size() || !arguments.at(index).canConvert<QDBusArgument>())
        return {};
    return arguments.at(index).value<QDBusArgument>();
}

QString pathAt(const QDBusMessage &message, int index)
{
    const QList<QVariant> arguments = message.arguments();
    if (index >= arguments.size())
        return {};
    // An argument of another type gives an empty path.
    return arguments.at(index).value<QDBusObjectPath>().path();
}
}

BluezClient::BluezClient(QDBusConnection connection, QObject *parent)
    : BluetoothBus(parent), m_connection(std::move(connection))
{}

BluezClient::~BluezClient() = default;

void BluezClient::start()
{
    // Without a connection m_started stays false, so a later start() can still succeed.
    if (m_started || !m_connection.isConnected())
        return;
    m_started = true;
    // An empty path matches every object of the service.
    m_connection.connect(Bluez::service, QString(), objectManager, QStringLiteral("InterfacesAdded"), this,
                         SLOT(onInterfacesAdded(QDBusMessage)));
    m_connection.connect(Bluez::service, QString(), objectManager, QStringLiteral("InterfacesRemoved"), this,
                         SLOT(onInterfacesRemoved(QDBusMessage)));
    // The model keeps the objects: the mirror only passes their changes on.
    auto *changes = new DBusPropertyMirror(m_connection, {.service = Bluez::service}, this);
    connect(changes, &DBusPropertyMirror::changed, this, [this](const DBusPropertyChange &change) {
        changeProperties(change.path, change.interface, change.values, change.invalidated);
    });
    m_watcher = new QDBusServiceWatcher(
        Bluez::service, m_connection,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { load(); });
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { serviceLeft(); });
    // Comes last: with the subscriptions in place, a change made after the service has answered
    // still arrives as a signal.
    load();
}

void BluezClient::load()
{
    // Each load remembers its own number. If the service leaves and returns while load 1 is
    // pending, the counter goes to 2 and then 3, and the reply to load 1 is dropped.
    const quint64 generation = ++m_generation;
    ++m_calls;
    QDBusMessage call = QDBusMessage::createMethodCall(Bluez::service, QStringLiteral("/"), objectManager,
                                                       QStringLiteral("GetManagedObjects"));
    // Reading must never start bluetoothd: without it the mirror stays empty until it registers.
    call.setAutoStartService(false);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        // Done before the generation check so that watchers of outdated loads are released too.
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusMessage reply = watcher->reply();
        Objects objects;
        // No service (or an error): the mirror is empty until the service registers.
        if (reply.type() == QDBusMessage::ReplyMessage) {
            const QDBusArgument tree = argumentAt(reply, 0);
            if (tree.currentType() == QDBusArgument::MapType) {
                tree.beginMap();
                while (!tree.atEnd()) {
                    QDBusObjectPath path;
                    tree.beginMapEntry();
                    // The path is the entry's key and has to be read before readInterfaces() takes
                    // the value from the same argument.
                    tree >> path;
                    BluezObject object;
                    object.interfaces = readInterfaces(tree);
                    tree.endMapEntry();
                    // Objects without interfaces are left out, in line with removeInterfaces(),
                    // which drops them once empty.
                    if (!object.interfaces.isEmpty())
                        objects.insert(path.path(), object);
                }
                tree.endMap();
            }
        }
        // Runs for failed calls as well, so an error empties the mirror and listeners still get
        // reloaded().
        replaceAll(std::move(objects));
    });
}

void BluezClient::serviceLeft()
{
    // Outdates a load still under way, whose late reply would otherwise refill the mirror just
    // emptied.
    ++m_generation;
    replaceAll({});
}

void BluezClient::onInterfacesAdded(const QDBusMessage &message)
{
    // The signature stands for an object path followed by the interface map; once it matches, both
    // arguments are known to be there with these types.
    if (message.signature() != QLatin1String("oa{sa{sv}}"))
        return;
    addInterfaces(pathAt(message, 0), readInterfaces(argumentAt(message, 1)));
}

void BluezClient::onInterfacesRemoved(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("oas"))
        return;
    // Taking argument 1 without a bounds check relies on the signature test above. QtDBus delivers
    // an array of strings as a QStringList.
    removeInterfaces(pathAt(message, 0), message.arguments().at(1).toStringList());
}

void BluezClient::setConnected(const QString &path, bool connect, ConnectDone done)
{
    // Counts the attempt, whatever its outcome.
    ++m_calls;
    QDBusMessage call =
        QDBusMessage::createMethodCall(Bluez::service, path, Bluez::deviceInterface,
                                       connect ? QStringLiteral("Connect") : QStringLiteral("Disconnect"));
    // With no service running the call fails and done gets false, rather than bluetoothd being
    // started.
    call.setAutoStartService(false);
    // The watcher is a child of this client and is destroyed with it, which is why done cannot run
    // after the client is gone.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, connectTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        // isError() covers error replies and the time-out alike. Success says only that the call
        // was accepted as done; the device's new state reaches the mirror through property
        // signals. done is called unchecked, so callers must pass a real function.
        done(!watcher->isError());
    });
}
