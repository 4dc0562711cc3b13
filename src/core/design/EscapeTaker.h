#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QWindow;

// Takes the first Escape pressed in the window of `item` while `active`: a menu or picker over
// the panel closes on it, before any focused item has it (a note editor going back to its list)
// and before the panel, which closes on an Escape nothing took. Of several active in one window,
// the one made active last takes it. It needs no focus: the panel often has no focused item.
//   EscapeTaker { item: menu; active: menu.open; onEscaped: menu.close() }
class EscapeTaker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    using QObject::QObject;
    ~EscapeTaker() override;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool active() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void itemChanged();
    void activeChanged();
    void escaped();

private:
    // Joins the window its item is in while active, leaves it otherwise.
    void follow();

    QPointer<QQuickItem> m_item;
    bool m_active = false;
    QMetaObject::Connection m_windowChanged;
    QPointer<QWindow> m_joined;
};
