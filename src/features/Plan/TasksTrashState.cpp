/*
 * Shows the store's trash as a keyed list, words the outcome of a restore, and passes restoring
 * and deleting back to the store. The store's trashChanged both refills m_trashItems and is passed
 * on for the count and the section's visibility, which are read straight from the store. Actions
 * take a record id and look it up at that moment, so one that has gone does nothing.
 */
#include "TasksTrashState.h"

TasksTrashState::TasksTrashState(const Clock &clock, QObject *parent) : QObject(parent), m_clicks(clock)
{
    m_trashItems = new KeyedList<RemindersStore::Trashed>(
        [](const RemindersStore::Trashed &t) { return t.id; },
        {
            {"recordId", [](const RemindersStore::Trashed &t) { return QVariant(t.id); }},
            {"title", [](const RemindersStore::Trashed &t) { return QVariant(t.title); }},
        },
        this);
}

TasksTrashState::~TasksTrashState() = default;

void TasksTrashState::setStore(RemindersStore *store)
{
    if (store == m_store)
        return;
    // Without this the former store would go on refilling the list after the switch.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        // Access is passed on as a trash change because showsTrashSection depends on it; the
        // records themselves need no refill for it.
        connect(m_store, &RemindersStore::accessChanged, this, &TasksTrashState::trashChanged);
        connect(m_store, &RemindersStore::trashChanged, this, &TasksTrashState::trashChanged);
        connect(m_store, &RemindersStore::trashChanged, this, &TasksTrashState::rebuildTrash);
        connect(m_store, &RemindersStore::restoreNoteChanged, this, &TasksTrashState::noteChanged);
    }
    // Filled before the signals, and for a null store emptied, so their receivers do not read the
    // former store's records.
    rebuildTrash();
    Q_EMIT trashChanged();
    Q_EMIT noteChanged();
}

QString TasksTrashState::note() const
{
    const auto note = m_store ? m_store->restoreNote() : std::nullopt;
    if (!note)
        return {};
    using Kind = RemindersStore::RestoreNote::Kind;
    switch (note->kind) {
    case Kind::alreadyInList:
        return tr("\u201C%1\u201D is in its list already (changed since), so the trash let its copy go.")
            .arg(note->title);
    // Title and list go into one arg call, here and below. With chained calls a task titled "%2"
    // would have its own text replaced by the list's name.
    case Kind::waitingForList:
        return tr("\u201C%1\u201D waits for its list \u201C%2\u201D to be readable, and stays in the trash until then.")
            .arg(note->title, note->list);
    case Kind::readOnlyList:
        return tr("\u201C%1\u201D was not restored: the list \u201C%2\u201D is read-only.")
            .arg(note->title, note->list);
    case Kind::trashNotSaved:
        return tr("\u201C%1\u201D was not restored: Halyn could not save its trash (%2).").arg(note->title, note->file);
    case Kind::notWritten:
        return tr("\u201C%1\u201D was not restored: it could not be written into \u201C%2\u201D.")
            .arg(note->title, note->list);
    case Kind::listUnreadable:
        return tr("\u201C%1\u201D was not restored: a file of \u201C%2\u201D could not be read, so Halyn cannot tell "
                  "whether the task is there already. Try again once the list reads.")
            .arg(note->title, note->list);
    }
    // Reached for a kind without a case above. The switch has no default, so compilers can warn
    // when a new kind is not handled.
    return {};
}

void TasksTrashState::rebuildTrash()
{
    m_trashItems->setItems(m_store ? m_store->trash() : QList<RemindersStore::Trashed>());
}

bool TasksTrashState::showsTrashSection() const
{
    // Denied access hides the section even if records are held; an empty trash hides it too.
    return m_store && m_store->access() != RemindersStore::Access::Denied && trashCount() > 0;
}

int TasksTrashState::trashCount() const
{
    return m_store ? m_store->trashCount() : 0;
}

// Hands out a copy, so it outlives the change that restore or deleteForever makes to the store's
// trash. A result implies a store, which those two rely on.
std::optional<RemindersStore::Trashed> TasksTrashState::record(const QString &id) const
{
    if (!m_store)
        return std::nullopt;
    for (const auto &t : m_store->trash()) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

void TasksTrashState::toggleTrash()
{
    // Opens or closes the section and leaves the records alone; whether there is a section at all
    // is showsTrashSection's matter.
    m_showTrash = !m_showTrash;
    Q_EMIT showTrashChanged();
}

void TasksTrashState::restore(const QString &recordId)
{
    if (const auto t = record(recordId))
        m_store->restore(*t);
}

void TasksTrashState::deleteForever(const QString &recordId)
{
    if (const auto t = record(recordId))
        m_store->deleteForever(*t);
}

void TasksTrashState::click(const QString &recordId, RecordButton button)
{
    // Asked before acting, while the index still tells where the record stands; acting first would
    // move the rows the guard compares.
    if (!m_clicks.admits(recordId, m_trashItems->indexOf(recordId)))
        return;
    if (button == RecordButton::Restore)
        restore(recordId);
    else
        deleteForever(recordId);
}

void TasksTrashState::emptyTrash()
{
    if (m_store)
        m_store->emptyTrash();
}
