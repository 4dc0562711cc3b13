/*
 * Reorders tasks while the drag is still under way: dragStarted records the id, each accepted
 * dropEntered asks the store to move, and the ending calls just clear the id. That id is held by
 * reference, so its owner must outlive this object.
 */
#include "ReminderDropDelegate.h"

#include <algorithm>

bool ReminderDropDelegate::dragStarted(const RemindersStore::Reminder &reminder)
{
    if (!takesPart(reminder))
        return false;
    m_draggingID = reminder.id;
    return true;
}

bool ReminderDropDelegate::dropEntered(const RemindersStore::Reminder &target, const QString &payload)
{
    if (!m_draggingID || !takesPart(target))
        return false;
    // Another list's drag, or text dragged in from elsewhere, carries another id.
    if (payload != *m_draggingID || target.id == *m_draggingID)
        return false;
    m_store.move(*m_draggingID, target.id);
    return true;
}

bool ReminderDropDelegate::performDrop()
{
    m_draggingID.reset();
    return true;
}

void ReminderDropDelegate::dragEnded()
{
    m_draggingID.reset();
}

void ReminderDropDelegate::rowsChanged(const QList<RemindersStore::Reminder> &shown)
{
    if (!m_draggingID)
        return;
    const QString id = *m_draggingID;
    // Being shown is not enough: a reminder completed in the middle of its drag ends it too.
    const bool stillDraggable = std::any_of(
        shown.begin(), shown.end(), [&id](const RemindersStore::Reminder &r) { return r.id == id && takesPart(r); });
    if (!stillDraggable)
        m_draggingID.reset();
}
