#include "PanelHold.h"

#include "NotchViewModel.h"

#include <QQuickWindow>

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
        m_holding = NotchViewModel::shownIn(m_item ? m_item->window() : nullptr);
        if (m_holding)
            m_holding->holdForMenu();
    } else {
        release();
    }
    Q_EMIT heldChanged();
}

void PanelHold::release()
{
    if (m_holding)
        m_holding->releaseForMenu();
    m_holding = nullptr;
}
