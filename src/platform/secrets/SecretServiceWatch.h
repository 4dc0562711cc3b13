#pragma once

#include "SecretStore.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

class QDBusObjectPath;
class QDBusServiceWatcher;

// Follows the Secret Service on a bus: its name gaining or losing an owner (a keyring daemon
// started, killed or replaced) and its CollectionChanged signal (a collection locked or unlocked
// elsewhere). Lives on the main thread.
class SecretServiceWatch : public QObject {
    Q_OBJECT
public:
    static constexpr const char *serviceName = "org.freedesktop.secrets";

    SecretServiceWatch(QDBusConnection bus, std::function<void(SecretStore::Change)> changed,
                       QObject *parent = nullptr);

private Q_SLOTS:
    void collectionChanged(const QDBusObjectPath &collection);

private:
    std::function<void(SecretStore::Change)> m_changed;
    QDBusServiceWatcher *m_watcher;
};
