#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Small helpers over the session bus that stream and commands share.
namespace MprisBus {
inline const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Plain Qt values for what QtDBus hands over as QDBusArgument (maps, string lists) or
// QDBusVariant, recursively.
QVariant plain(const QVariant &value);
QVariantMap plainMap(const QVariant &value);

bool isPlayerName(const QString &name);
// Every player name on the bus now (blocking; for the short command runs).
QStringList playerNames(QDBusConnection &bus, int timeoutMs);
// One property (blocking; for the short command runs); invalid on any error.
QVariant property(QDBusConnection &bus, const QString &service, const QString &interface,
                  const QString &name, int timeoutMs);
}
