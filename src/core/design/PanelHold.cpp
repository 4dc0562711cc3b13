/*
 * Keeps a panel open and counts a window's open menus while a hold is held. Taking the hold finds
 * both through the item's window and remembers them; release() gives back exactly those.
 */
#include "PanelHold.h"

#include "NotchViewModel.h"

#include <QQuickWindow>

WindowMenus *WindowMenus::of(QWindow *window)
{
    if (!window)
        return nullptr;
    if (auto *menus = window->findChild<WindowMenus *>(QString(), Qt::FindDirectChildrenOnly))
        return menus;
    auto *menus = new WindowMenus(window);
    return menus;
}

void WindowMenus::add()
{
    if (++m_open == 1)
        Q_EMIT anyOpenChanged();
}

void WindowMenus::remove()
{
    // The count stops at 0, and the signal marks only the change from one open menu to none.
    if (m_open > 0 && --m_open == 0)
        Q_EMIT anyOpenChanged();
}

PanelHold::~PanelHold()
{
    release();
}

void PanelHold::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    m_item = item;
    Q_EMIT itemChanged();
}

void PanelHold::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    if (held) {
        QQuickWindow *window = m_item ? m_item->window() : nullptr;
        m_holding = NotchViewModel::shownIn(window);
        if (m_holding)
            m_holding->holdForMenu();
        m_menus = WindowMenus::of(window);
        if (m_menus)
            m_menus->add();
    } else {
        release();
    }
    Q_EMIT heldChanged();
}

void PanelHold::release()
{
    // Both pointers turn null if their object is destroyed first, and are cleared here, so a
    // second call from the destructor gives nothing back twice.
    if (m_holding)
        m_holding->releaseForMenu();
    m_holding = nullptr;
    if (m_menus)
        m_menus->remove();
    m_menus = nullptr;
}
