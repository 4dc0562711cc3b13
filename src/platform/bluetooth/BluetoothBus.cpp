/*
 * Reads property values by strict type and applies changes to the in-memory tree of Bluetooth
 * objects. Each feeding method edits the tree first and signals afterwards, so a listener that
 * reads objects() in its slot sees the new state. Incremental changes report just the names they
 * touched, while a full replacement is announced even if nothing differs.
 */
#include "BluetoothBus.h"

#include <QMetaType>

namespace Bluez {

std::optional<QString> text(const QVariant &value)
{
    // The exact type is compared because toString() would also convert numbers and booleans.
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> boolean(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<qint64> integer(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // A value above the signed maximum would turn negative in the cast, so it reads as absent.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.toULongLong());
    default:
        return std::nullopt;
    }
}

std::optional<QStringList> texts(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QStringList)
        return std::nullopt;
    return value.toStringList();
}

}

void BluetoothBus::replaceAll(Objects objects)
{
    m_objects = std::move(objects);
    Q_EMIT reloaded();
}

void BluetoothBus::addInterfaces(const QString &path, const QMap<QString, QVariantMap> &interfaces)
{
    // The lookup below creates an object for an unknown path, so an empty set must not get that
    // far.
    if (interfaces.isEmpty())
        return;
    BluezObject &object = m_objects[path];
    // An interface already held is replaced whole: properties missing from the new map are gone,
    // not merged.
    for (auto it = interfaces.begin(); it != interfaces.end(); ++it)
        object.interfaces.insert(it.key(), it.value());
    Q_EMIT interfacesAdded(path, interfaces.keys());
}

void BluetoothBus::removeInterfaces(const QString &path, const QStringList &interfaces)
{
    auto object = m_objects.find(path);
    if (object == m_objects.end())
        return;
    QStringList removed;
    for (const QString &name : interfaces) {
        if (object->interfaces.remove(name) > 0)
            removed << name;
    }
    // An object that loses its last interface leaves the tree, so a removal never leaves an empty
    // one behind. The iterator is not used after this.
    if (object->interfaces.isEmpty())
        m_objects.erase(object);
    if (!removed.isEmpty())
        Q_EMIT interfacesRemoved(path, removed);
}

void BluetoothBus::changeProperties(const QString &path, const QString &interface, const QVariantMap &changed,
                                    const QStringList &invalidated)
{
    auto object = m_objects.find(path);
    // A change for an interface the mirror does not hold is one the tree load will bring.
    if (object == m_objects.end() || !object->interfaces.contains(interface))
        return;
    QVariantMap &properties = object->interfaces[interface];
    QStringList names;
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        auto old = properties.find(it.key());
        // A repeated value is left out of the names; if nothing else changed, no signal goes out
        // at all.
        if (old != properties.end() && *old == it.value())
            continue;
        properties.insert(it.key(), it.value());
        names << it.key();
    }
    // Invalidated means the value changed but was not sent along. The old one is dropped, and the
    // property reads as absent until a later change or load brings it.
    for (const QString &name : invalidated) {
        if (properties.remove(name) > 0)
            names << name;
    }
    if (!names.isEmpty())
        Q_EMIT propertiesChanged(path, interface, names);
}
