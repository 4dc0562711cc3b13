/*
 * Gathers D-Bus properties along two paths, the PropertiesChanged subscription made in the
 * constructor and the GetAll calls load() sends, and unwraps both with plainMap(). When service
 * and path are both fixed, an answer for that path replaces the cache and a change is merged into
 * it. The cache is filled before loaded() or changed() goes out, so a handler can already read the
 * new values from it.
 */
#include "DBusPropertyMirror.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
}

QVariantMap DBusProperties::plainMap(const QVariant &value)
{
    QVariantMap map;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType)
            argument >> map;
    } else if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        map = value.toMap();
    }
    // flag() and text() compare exact types, so a value still inside its QDBusVariant would read
    // as unknown.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->metaType() == QMetaType::fromType<QDBusVariant>())
            *it = it->value<QDBusVariant>().variant();
    return map;
}

DBusPropertyMirror::DBusPropertyMirror(QDBusConnection bus, Source source, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_source(std::move(source))
{
    if (m_bus.isConnected())
        m_bus.connect(m_source.service, m_source.path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QDBusMessage)));
}

void DBusPropertyMirror::load(const QString &path)
{
    const QString object = path.isEmpty() ? m_source.path : path;
    if (!m_bus.isConnected() || m_source.service.isEmpty() || object.isEmpty()) {
        // Emitted before load() returns, unlike the later outcomes, so a caller has to connect to
        // failed() first.
        Q_EMIT failed(object);
        return;
    }
    ++m_calls;
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_source.service, object, propertiesInterface, QStringLiteral("GetAll"));
    call << m_source.interface;
    call.setAutoStartService(m_source.startsService);
    // Example: load() keeps 0 here, forget() raises m_generation to 1, and the late answer finds 0
    // != 1 and ends with neither loaded() nor failed().
    const quint64 generation = m_generation;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_source.timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, object, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            Q_EMIT failed(object);
            return;
        }
        const QVariantMap values = DBusProperties::plainMap(reply.arguments().constFirst());
        // Clearing first drops properties the service no longer reports. An answer for another
        // path is passed on without touching the cache.
        if (caches() && object == m_source.path) {
            m_cache.clear();
            store(values);
            m_loaded = true;
        }
        Q_EMIT loaded(object, values);
    });
}

void DBusPropertyMirror::forget()
{
    // The subscription stays, so a later PropertiesChanged can fill the cache again while
    // isLoaded() is still false.
    ++m_generation;
    m_cache.clear();
    m_loaded = false;
}

std::optional<bool> DBusPropertyMirror::flag(const QString &name) const
{
    // No conversion: an integer 1 or a string "true" gives nullopt.
    const auto it = m_cache.constFind(name);
    if (it == m_cache.constEnd() || it->metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return it->toBool();
}

std::optional<QString> DBusPropertyMirror::text(const QString &name, int maxLength) const
{
    const auto it = m_cache.constFind(name);
    if (it == m_cache.constEnd() || it->metaType().id() != QMetaType::QString)
        return std::nullopt;
    return it->toString().left(maxLength);
}

void DBusPropertyMirror::store(const QVariantMap &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // A service that publishes without end does not grow the cache without end.
        if (m_cache.size() >= maxProperties && !m_cache.contains(it.key()))
            continue;
        m_cache.insert(it.key(), it.value());
    }
}

void DBusPropertyMirror::onPropertiesChanged(const QDBusMessage &message)
{
    // Some senders leave out the invalidated names; the changed values still count.
    const QString signature = message.signature();
    // Either signature guarantees two arguments, which at(0) and at(1) below rely on.
    if (signature != QLatin1String("sa{sv}as") && signature != QLatin1String("sa{sv}"))
        return;
    const QList<QVariant> arguments = message.arguments();
    DBusPropertyChange change{message.service(), message.path(), arguments.at(0).toString(),
                              DBusProperties::plainMap(arguments.at(1)),
                              arguments.size() > 2 ? arguments.at(2).toStringList() : QStringList()};
    // The subscription does not filter by interface, so changes of the object's other interfaces
    // arrive here too.
    if (!m_source.interface.isEmpty() && change.interface != m_source.interface)
        return;
    if (caches()) {
        // Removal comes before store(), so a name listed both ways keeps its new value, and the
        // removed entries make room under maxProperties.
        for (const QString &name : std::as_const(change.invalidated))
            m_cache.remove(name);
        store(change.values);
    }
    Q_EMIT changed(change);
}
