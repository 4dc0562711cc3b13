#include "LazyPopup.h"

#include "Log.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

QObject *LazyPopup::make(QObject *owner, const QUrl &file, QVariantMap initial, const QString &what)
{
    // Declared inside an item, the owner's parent is that item: the popup's anchor.
    auto *anchor = qobject_cast<QQuickItem *>(owner->parent());
    QQmlEngine *engine = qmlEngine(owner);
    if (!anchor || !engine) {
        Log::write(QStringLiteral("%1 not made: declared outside an item").arg(what));
        return nullptr;
    }
    QQmlComponent component(engine, file);
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(anchor));
    QObject *popup = component.createWithInitialProperties(initial, qmlContext(owner));
    if (!popup) {
        Log::write(QStringLiteral("%1 not made: %2").arg(what, component.errorString()));
        return nullptr;
    }
    // Owned by the owner, so it goes with it and is found among its anchor's children.
    popup->setParent(owner);
    return popup;
}
