#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Small helpers for reading MPRIS players through QtDBus.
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
}
