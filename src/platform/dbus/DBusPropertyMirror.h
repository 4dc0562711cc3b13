#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QDBusMessage;

// One PropertiesChanged as it came: values unwrapped from their variants (nested containers
// stay QDBusArgument, for the reader that knows their shape).
struct DBusPropertyChange {
    QString sender; // the unique name that sent it
    QString path;
    QString interface;
    QVariantMap values;
    QStringList invalidated;
};

namespace DBusProperties {
// An a{sv} as QtDBus hands it over (a QDBusArgument or a map), each value out of its variant;
// anything else is an empty map.
QVariantMap plainMap(const QVariant &value);
}

// The properties a service publishes on an injected connection, followed the one way the bus
// offers: one PropertiesChanged subscription, and GetAll when the owner asks (asynchronous,
// never starting the service unless asked). A mirror of one object of a named service keeps
// what it heard in a cache of at most `maxProperties` entries, read by type (a value of another
// type reads as unknown); one of many objects (`path` empty) only passes changes on, since its
// owner's model keeps the objects. `forget()` (the service left) empties the cache and drops
// every answer still on its way. What a value means, and its bounds, is the owner's to check.
class DBusPropertyMirror final : public QObject {
    Q_OBJECT
public:
    struct Source {
        QString service; // empty: any sender
        QString path; // empty: every object
        QString interface; // empty: every interface
        bool startsService = false;
        int timeoutMs = -1; // QtDBus's default
    };
    static constexpr int maxProperties = 256;

    DBusPropertyMirror(QDBusConnection bus, Source source, QObject *parent = nullptr);

    // GetAll of the interface at `path` (the mirror's own when empty): loaded() with the
    // answer, or failed() (no service, an error, a time-out).
    void load(const QString &path = {});
    void forget();
    // GetAll calls made so far.
    int callCount() const { return m_calls; }

    const Source &source() const { return m_source; }
    bool isLoaded() const { return m_loaded; }
    QVariant value(const QString &name) const { return m_cache.value(name); }
    std::optional<bool> flag(const QString &name) const;
    // At most `maxLength` characters.
    std::optional<QString> text(const QString &name, int maxLength) const;

Q_SIGNALS:
    void loaded(const QString &path, const QVariantMap &values);
    void failed(const QString &path);
    void changed(const DBusPropertyChange &change);

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage &message);

private:
    bool caches() const { return !m_source.service.isEmpty() && !m_source.path.isEmpty(); }
    void store(const QVariantMap &values);

    QDBusConnection m_bus;
    Source m_source;
    QVariantMap m_cache;
    bool m_loaded = false;
    // Bumped by forget(): an answer asked for before it is dropped.
    quint64 m_generation = 0;
    int m_calls = 0;
};
