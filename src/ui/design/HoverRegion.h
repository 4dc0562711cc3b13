#pragma once

#include "design/HoverBus.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Always-on hover for one view: fill the view with it (anchors.fill: parent) and read
// `hovered`. It compares the panel's hover-bus positions with its own frame in the window and
// changes only on a transition; hiding it while hovered reports false once. The bus is `bus`
// when set, otherwise the `hoverBus` property of the nearest ancestor that declares one (the
// panel's root view), followed when that property changes.
class HoverRegion : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HoverBus *bus READ bus WRITE setBus NOTIFY busChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
public:
    explicit HoverRegion(QQuickItem *parent = nullptr);

    HoverBus *bus() const { return m_bus; }
    void setBus(HoverBus *bus);
    bool hovered() const { return m_tracker.inside(); }

Q_SIGNALS:
    void busChanged();
    void hoveredChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private Q_SLOTS:
    void resolveBus();
    void test();

private:
    void subscribe(HoverBus *bus);
    bool shown() const;
    void disappearIfHidden();

    QPointer<HoverBus> m_explicit;
    QPointer<HoverBus> m_bus;
    QMetaObject::Connection m_busConnection;
    QList<QMetaObject::Connection> m_ancestorConnections;
    HoverTracker m_tracker;
};
