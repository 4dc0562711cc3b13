/*
 * Unwraps what QtDBus delivers into ordinary Qt values and makes two blocking bus queries. plain
 * and plainMap call each other, so variants and maps nested at any depth are opened. playerNames
 * and property turn every failure into an empty result, and property passes its answer through
 * plain before returning it.
 */
#include "MprisBus.h"

#include "AdapterProtocol.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace MprisBus {

QVariant plain(const QVariant &value)
{
    // A variant may hold another variant or a container, hence the recursion.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::MapType:
        return plainMap(value);
    case QDBusArgument::ArrayType: {
        // Reading moves through the argument, so the items are gathered once and their common type
        // is decided afterwards.
        QVariantList items;
        argument.beginArray();
        while (!argument.atEnd())
            items.append(plain(argument.asVariant()));
        argument.endArray();
        QStringList texts;
        // One item that is not a string keeps the whole array a QVariantList: ["a", 1] stays
        // mixed, while ["a", "b"] becomes a QStringList. An empty array also ends as an empty
        // QStringList.
        for (const QVariant &item : std::as_const(items)) {
            if (item.metaType().id() != QMetaType::QString)
                return items;
            texts.append(item.toString());
        }
        return texts;
    }
    default:
        return argument.asVariant();
    }
}

// Accepts a variant, an undecoded argument or a finished map; anything else gives an empty map.
QVariantMap plainMap(const QVariant &value)
{
    QVariantMap result;
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainMap(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::MapType)
            return result;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // The key must be read before the value, both between beginMapEntry and endMapEntry,
            // because each read advances the argument.
            QVariant key = argument.asVariant();
            QVariant item = argument.asVariant();
            argument.endMapEntry();
            result.insert(key.toString(), plain(item));
        }
        argument.endMap();
        return result;
    }
    // toMap gives an empty map when the value cannot be converted, so the loop then adds nothing.
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        result.insert(it.key(), plain(it.value()));
    return result;
}

bool isPlayerName(const QString &name)
{
    return name.startsWith(QLatin1String(AdapterProtocol::kMprisPrefix));
}

QStringList playerNames(QDBusConnection &bus, int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("ListNames"));
    // Blocks for at most timeoutMs; an error or a time-out comes back as a message that is not a
    // ReplyMessage.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    QStringList names;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return names;
    const QStringList all = reply.arguments().constFirst().toStringList();
    for (const QString &name : all) {
        if (isPlayerName(name))
            names.append(name);
    }
    return names;
}

QVariant property(QDBusConnection &bus, const QString &service, const QString &interface, const QString &name,
                  int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kProperties, QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its answer in a variant, which plain removes.
    return plain(reply.arguments().constFirst());
}

}
