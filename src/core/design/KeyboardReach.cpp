/*
 * Watches one item through an event filter and emits reached() when its focus arrives by Tab or
 * Shift+Tab.
 */
#include "KeyboardReach.h"

#include <QFocusEvent>

KeyboardReach::~KeyboardReach()
{
    if (m_item)
        m_item->removeEventFilter(this);
}

void KeyboardReach::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    if (m_item)
        m_item->removeEventFilter(this);
    m_item = item;
    if (m_item)
        m_item->installEventFilter(this);
    Q_EMIT itemChanged();
}

bool KeyboardReach::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == m_item) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            Q_EMIT reached();
    }
    // The event is never consumed, so the item still handles its own focus change.
    return false;
}
