#include "PanelMenu.h"

#include "LazyPopup.h"
#include "Views.h"

#include <QQuickItem>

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
    if (make())
        QMetaObject::invokeMethod(m_menu, "popupAtPointer");
}

void PanelMenu::popup(QQuickItem *item, qreal x, qreal y)
{
    if (make())
        QMetaObject::invokeMethod(m_menu, "popupAt", Q_ARG(QVariant, QVariant::fromValue(item)), Q_ARG(QVariant, x),
                                  Q_ARG(QVariant, y));
}

void PanelMenu::open()
{
    if (make())
        QMetaObject::invokeMethod(m_menu, "open");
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
    m_menu = menu;
    Q_EMIT menuChanged();
    return true;
}
