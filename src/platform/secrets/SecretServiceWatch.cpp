/*
 * Turns D-Bus news about the keyring service into SecretStore::Change values and hands them to one
 * callback. The constructor makes the subscriptions; after that control comes only from D-Bus.
 * Nothing is remembered or merged between events, so one event in the keyring can reach the
 * callback more than once.
 */
#include "SecretServiceWatch.h"

#include "DBusPropertyMirror.h"

#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

SecretServiceWatch::SecretServiceWatch(QDBusConnection bus, std::function<void(SecretStore::Change)> changed,
                                       QObject *parent)
    : QObject(parent),
      m_changed(std::move(changed)),
      m_watcher(new QDBusServiceWatcher(QString::fromLatin1(serviceName), bus, QDBusServiceWatcher::WatchForOwnerChange,
                                        this))
{
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &newOwner) {
                // A daemon replaced by another is both: the old one's connections are void.
                if (!oldOwner.isEmpty())
                    m_changed(SecretStore::Change::vanished);
                if (!newOwner.isEmpty())
                    m_changed(SecretStore::Change::appeared);
            });
    bus.connect(QString::fromLatin1(serviceName), QStringLiteral("/org/freedesktop/secrets"),
                QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("CollectionChanged"), this,
                SLOT(collectionChanged(QDBusObjectPath)));
    // Every collection: which one holds our items is the store's to find out.
    m_collections = new DBusPropertyMirror(
        bus, {QString::fromLatin1(serviceName), {}, QStringLiteral("org.freedesktop.Secret.Collection")}, this);
    connect(m_collections, &DBusPropertyMirror::changed, this, &SecretServiceWatch::propertiesChanged);
}

void SecretServiceWatch::propertiesChanged(const DBusPropertyChange &change)
{
    // A missing value would convert to false and pass for an unlock.
    const auto locked = change.values.constFind(QStringLiteral("Locked"));
    if (locked == change.values.constEnd() || locked->metaType().id() != QMetaType::Bool)
        return;
    // Change has no value of its own for an unlock, so false goes out as collectionChanged.
    m_changed(locked->toBool() ? SecretStore::Change::locked : SecretStore::Change::collectionChanged);
}

void SecretServiceWatch::collectionChanged(const QDBusObjectPath &)
{
    m_changed(SecretStore::Change::collectionChanged);
}
