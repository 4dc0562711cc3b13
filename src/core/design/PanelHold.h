#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class NotchViewModel;
class QWindow;

// The menus showing in one window (held PanelHolds, in a panel's window or not), so that a
// help text there keeps out of their way. Made on first ask as a child of the window.
class WindowMenus : public QObject {
    Q_OBJECT

public:
    static WindowMenus *of(QWindow *window);
    bool anyOpen() const { return m_open > 0; }

Q_SIGNALS:
    void anyOpenChanged();

private:
    friend class PanelHold;
    using QObject::QObject;
    void add();
    void remove();

    int m_open = 0;
};

// Holds the open panel open while `held` (a menu that shows): it finds the panel through the
// window `item` is in, so no view has to be handed the panel's view model for it. Letting go,
// or going away while held, releases the panel; outside a panel's window it holds nothing open
// but still counts among its window's menus.
class PanelHold : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)

public:
    using QObject::QObject;
    ~PanelHold() override;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool held() const { return m_held; }
    void setHeld(bool held);

Q_SIGNALS:
    void itemChanged();
    void heldChanged();

private:
    void release();

    QPointer<QQuickItem> m_item;
    bool m_held = false;
    // The panel this hold took, released even if the item has left its window since.
    QPointer<NotchViewModel> m_holding;
    QPointer<WindowMenus> m_menus;
};
