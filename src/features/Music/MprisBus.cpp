/*
 * Unpacks values received over D-Bus into ordinary Qt values, so that callers need not handle
 * wrapped variants or unread arguments. The two conversions call each other: plain hands maps to
 * plainMap, which sends every entry back through plain, so nesting of any depth is resolved.
 */
#include "MprisBus.h"

#include <QDBusArgument>
#include <QDBusVariant>

namespace MprisBus {

QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::MapType:
        return plainMap(value);
    case QDBusArgument::ArrayType: {
        QVariantList items;
        argument.beginArray();
        while (!argument.atEnd())
            items.append(plain(argument.asVariant()));
        argument.endArray();
        QStringList texts;
        for (const QVariant &item : std::as_const(items)) {
            // One item that is not a string returns the whole list unchanged as variants. An empty
            // array has no such item and becomes an empty string list.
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

QVariantMap plainMap(const QVariant &value)
{
    QVariantMap result;
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainMap(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        // Must be const: on a non-const argument, calls such as beginMapEntry pick the overloads
        // meant for writing.
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::MapType)
            return result;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // Each read moves the argument on, so the key has to be taken before its value.
            QVariant key = argument.asVariant();
            QVariant item = argument.asVariant();
            argument.endMapEntry();
            result.insert(key.toString(), plain(item));
        }
        argument.endMap();
        return result;
    }
    // An ordinary map may still hold wrapped values, so its entries are unpacked too; a value that
    // is no map gives an empty result.
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        result.insert(it.key(), plain(it.value()));
    return result;
}

bool isPlayerName(const QString &name)
{
    return name.startsWith(QLatin1String("org.mpris.MediaPlayer2."));
}

}
