/*
 * Shows a list of rows as a popup menu built on demand, and fits menus inside the body drawn
 * around an item. Opening goes through make(), which reuses the menu while it lives; the menu is
 * held as a plain QObject, so its state is read and its functions are called by name. A chosen row
 * comes back through pick(), which filters it before emitting picked. Placement shares no state
 * with the menu.
 */
#include "PanelMenu.h"

#include "LazyPopup.h"
#include "ToolTipText.h"
#include "Views.h"
#include "design/MenuPlacement.h"

#include <QCursor>
#include <QQuickItem>

namespace {
// How far a menu keeps from the body's edges.
constexpr double margin = 6;
}

PanelMenu::PanelMenu(QObject *parent) : QObject(parent) {}

void PanelMenu::setRows(const QVariantList &rows)
{
    // A binding that yields the same rows again must not rebuild a menu that shows.
    if (m_rows == rows)
        return;
    m_rows = rows;
    Q_EMIT rowsChanged();
}

bool PanelMenu::isVisible() const
{
    return m_menu && m_menu->property("visible").toBool();
}

bool PanelMenu::isOpened() const
{
    return m_menu && m_menu->property("opened").toBool();
}

void PanelMenu::popup()
{
    auto *item = qobject_cast<QQuickItem *>(parent());
    if (!item)
        return;
    const QPointF pointer = item->mapFromGlobal(QCursor::pos());
    popup(item, pointer.x(), pointer.y());
}

void PanelMenu::popup(QQuickItem *item, qreal x, qreal y)
{
    // QML functions with untyped parameters take QVariant, and invokeMethod needs matching
    // argument types, hence the wrapping.
    if (make())
        QMetaObject::invokeMethod(m_menu, "popupAt", Q_ARG(QVariant, QVariant::fromValue(item)), Q_ARG(QVariant, x),
                                  Q_ARG(QVariant, y));
}

void PanelMenu::open()
{
    if (make())
        QMetaObject::invokeMethod(m_menu, "reopen");
}

void PanelMenu::close()
{
    if (m_menu)
        QMetaObject::invokeMethod(m_menu, "close");
}

void PanelMenu::pick(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // Copied out, so the emitted row stays intact if a handler of picked replaces the rows.
    const QVariantMap row = m_rows.at(index).toMap();
    if (row.value(QStringLiteral("separator")).toBool() || !row.value(QStringLiteral("enabled"), true).toBool())
        return;
    Q_EMIT picked(index, row);
}

bool PanelMenu::make()
{
    if (m_menu)
        return true;
    QObject *menu = LazyPopup::make(this, Views::url(QStringLiteral("design"), QStringLiteral("PanelMenuPopup")),
                                    {{QStringLiteral("owner"), QVariant::fromValue(this)}}, QStringLiteral("menu"));
    if (!menu)
        return false;
    connect(menu, SIGNAL(visibleChanged()), this, SIGNAL(visibleChanged()));
    connect(menu, SIGNAL(openedChanged()), this, SIGNAL(openedChanged()));
    // A QPointer: if the menu is destroyed this turns null, and the next opening makes another.
    m_menu = menu;
    Q_EMIT menuChanged();
    return true;
}

QRectF MenuArea::place(QQuickItem *item, double x, double y, double width, double height) const
{
    NotchShape outline;
    QQuickItem *bounds = HelpTextArea::around(item, &outline);
    if (!bounds)
        return {x, y, width, height};
    // The placement rule works with the body's top left as origin, so the point is mapped there
    // and the resulting corner back.
    const QPointF anchor = item->mapToItem(bounds, QPointF(x, y));
    const QRectF placed = MenuPlacement::place(anchor, QSizeF(width, height),
                                               QRectF(0, 0, bounds->width(), bounds->height()), outline, margin);
    return {item->mapFromItem(bounds, placed.topLeft()), placed.size()};
}
