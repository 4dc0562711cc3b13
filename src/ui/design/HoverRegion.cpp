/*
 * Tells whether the pointer is over this item by testing positions from a shared bus against the
 * item's scene rectangle. resolveBus() picks the bus, subscribe() switches to it, and each
 * location change then runs test(). The tracker holds the hover state, and hoveredChanged is
 * emitted when one of its calls reports a change.
 */
#include "HoverRegion.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QQuickWindow>

HoverRegion::HoverRegion(QQuickItem *parent) : QQuickItem(parent) {}

void HoverRegion::setBus(HoverBus *bus)
{
    if (m_explicit == bus)
        return;
    m_explicit = bus;
    resolveBus();
}

void HoverRegion::componentComplete()
{
    QQuickItem::componentComplete();
    resolveBus();
}

void HoverRegion::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // Parent changes before completion are left to componentComplete().
    if (change == ItemParentHasChanged && isComponentComplete())
        resolveBus();
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        disappearIfHidden();
}

void HoverRegion::resolveBus()
{
    // Every lookup starts afresh, so a former ancestor can no longer trigger one.
    for (const auto &c : std::as_const(m_ancestorConnections))
        disconnect(c);
    m_ancestorConnections.clear();
    if (m_explicit) {
        subscribe(m_explicit);
        return;
    }
    HoverBus *found = nullptr;
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        const QMetaObject *meta = item->metaObject();
        const int index = meta->indexOfProperty("hoverBus");
        // The search ends at the first ancestor with the property, even if its value is null.
        if (index < 0)
            continue;
        const QMetaProperty property = meta->property(index);
        if (property.hasNotifySignal()) {
            // Connecting to a signal known only at run time needs the slot as a meta-method, so
            // resolveBus must stay a slot under this exact name.
            const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("resolveBus()"));
            m_ancestorConnections.append(connect(item, property.notifySignal(), this, slot));
        }
        const QVariant value = property.read(item);
        // A QML var property can deliver its object wrapped in a QJSValue; a typed one gives the
        // pointer directly.
        QObject *object = value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toQObject()
                                                                              : value.value<QObject *>();
        found = qobject_cast<HoverBus *>(object);
        break;
    }
    subscribe(found);
}

void HoverRegion::subscribe(HoverBus *bus)
{
    if (bus == m_bus)
        return;
    disconnect(m_busConnection);
    m_bus = bus;
    if (bus)
        m_busConnection = connect(bus, &HoverBus::locationChanged, this, &HoverRegion::test);
    // Leaving a bus is like the pointer leaving the panel.
    if (m_tracker.test(std::nullopt, QRectF()))
        Q_EMIT hoveredChanged();
    Q_EMIT busChanged();
}

bool HoverRegion::shown() const
{
    return isVisible() && window();
}

void HoverRegion::test()
{
    // Hidden regions ignore the pointer; disappearIfHidden() has already ended their hover.
    if (!m_bus || !shown())
        return;
    const QRectF frame = mapRectToScene(boundingRect());
    if (m_tracker.test(m_bus->location(), frame))
        Q_EMIT hoveredChanged();
}

void HoverRegion::disappearIfHidden()
{
    if (!shown() && m_tracker.disappear())
        Q_EMIT hoveredChanged();
}
