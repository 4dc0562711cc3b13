#include "SecretServiceWatch.h"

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
}

void SecretServiceWatch::collectionChanged(const QDBusObjectPath &)
{
    m_changed(SecretStore::Change::collectionChanged);
}
