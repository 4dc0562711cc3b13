#pragma once

#include "SecretStore.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

class DBusPropertyMirror;
struct DBusPropertyChange;
class QDBusObjectPath;
class QDBusServiceWatcher;

// Follows the Secret Service on a bus: its name gaining or losing an owner (a keyring daemon
// started, killed or replaced), its CollectionChanged signal, and each collection's `Locked`
// property through a DBusPropertyMirror (a collection locked elsewhere: the screen lock, another
// program). Lives on the main thread.
class SecretServiceWatch : public QObject {
    Q_OBJECT
public:
    static constexpr const char *serviceName = "org.freedesktop.secrets";

    SecretServiceWatch(QDBusConnection bus, std::function<void(SecretStore::Change)> changed,
                       QObject *parent = nullptr);

private Q_SLOTS:
    void collectionChanged(const QDBusObjectPath &collection);

private:
    void propertiesChanged(const DBusPropertyChange &change);

    std::function<void(SecretStore::Change)> m_changed;
    QDBusServiceWatcher *m_watcher;
    DBusPropertyMirror *m_collections;
};
