#pragma once

#include "RemindersStore.h"

#include <QString>
#include <optional>

// Drag reordering within the tasks list. The list's rows share one dragged id; a row that
// takes part (an incomplete reminder) sets it when its drag starts, and the dragged reminder
// moves over each other row the pointer enters. The id is cleared however the drag ends (a
// drop, a cancel, a release outside every row, the dragged row gone), and a row reorders only
// for a drag that started in this list with that id.
class ReminderDropDelegate {
public:
    ReminderDropDelegate(RemindersStore &store, std::optional<QString> &draggingID)
        : m_store(store), m_draggingID(draggingID)
    {}

    // Completed reminders neither drag nor take drops.
    static bool takesPart(const RemindersStore::Reminder &reminder) { return !reminder.completed; }

    // True when the drag may start (the id is then the dragged one).
    bool dragStarted(const RemindersStore::Reminder &reminder);
    // The pointer entered `target`'s row with a drag carrying `payload` (its text): moves the
    // dragged reminder to the target's place when the drag is this list's own. True when it
    // asked the store to move.
    bool dropEntered(const RemindersStore::Reminder &target, const QString &payload);
    // A drop on a row: accepted; the order already changed on entering.
    bool performDrop();
    // The drag ended in any other way.
    void dragEnded();
    // The list changed: a dragged reminder no longer shown ends the drag.
    void rowsChanged(const QList<RemindersStore::Reminder> &shown);

private:
    RemindersStore &m_store;
    std::optional<QString> &m_draggingID;
};
