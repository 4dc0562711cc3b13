#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// A menu over the panel, declared as its rows: the Qt Quick Controls menu that shows them
// (PanelMenuPopup.qml) is made on the first popup, so a view with a menu loads no controls
// library until the menu is used. The panel stays open while the menu shows. Not an item
// itself: the item it is declared in is the menu's parent.
//
// Each row is a map: `text`, and optionally `enabled` (true unless false), `checkable`,
// `checked`, `separator` (a line, not a choice), `objectName`; any other keys are the view's
// own and come back with the row when it is picked.
class PanelMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool opened READ isOpened NOTIFY openedChanged)
    // The Controls menu, once made.
    Q_PROPERTY(QObject *menu READ menu NOTIFY menuChanged)

public:
    explicit PanelMenu(QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    void setRows(const QVariantList &rows);
    bool isVisible() const;
    bool isOpened() const;
    QObject *menu() const { return m_menu; }

    // At the pointer, over the item the menu is declared in. Wherever asked, the menu opens
    // inside the panel's drawn body (MenuArea), cut to it (and scrolling) when taller.
    Q_INVOKABLE void popup();
    // At (x, y) of `item`, which becomes the menu's parent.
    Q_INVOKABLE void popup(QQuickItem *item, qreal x, qreal y);
    // Where it was asked last, at its item's top left the first time.
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();
    // Called by the shown menu when a row is chosen.
    Q_INVOKABLE void pick(int index);

Q_SIGNALS:
    void rowsChanged();
    void visibleChanged();
    void openedChanged();
    void menuChanged();
    void picked(int index, const QVariantMap &row);

private:
    bool make();

    QVariantList m_rows;
    QPointer<QObject> m_menu;
};

// Where a menu over the panel goes, for every menu (PanelMenu's and any drawn by a view):
// `MenuArea.place(item, x, y, width, height)` is the rectangle, in `item`'s coordinates, that a
// menu of that size asked at (x, y) of `item` takes inside the drawn body around it
// (`HelpTextArea`), by MenuPlacement's rule.
class MenuArea : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QRectF place(QQuickItem *item, double x, double y, double width, double height) const;
};
