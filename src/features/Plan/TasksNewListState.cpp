/*
 * Holds the state of the bar that names a new list, from opening it to handing the made list to
 * the add bar. startNewList opens it with an empty name and schedules the focus; cancelNewList and
 * a successful commitNewList close it and clear name and focus. The setters signal real changes
 * alone, so repeated calls are harmless to bindings.
 */
#include "TasksNewListState.h"

#include "TasksAddBarState.h"

TasksNewListState::TasksNewListState(TasksAddBarState &addBar, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_addBar(addBar), m_scheduler(scheduler)
{}

TasksNewListState::~TasksNewListState() = default;

void TasksNewListState::setCreatingList(bool creating)
{
    if (creating == m_creatingList)
        return;
    m_creatingList = creating;
    Q_EMIT creatingListChanged();
}

void TasksNewListState::setNewListName(const QString &name)
{
    if (name == m_newListName)
        return;
    m_newListName = name;
    Q_EMIT newListNameChanged();
}

void TasksNewListState::setListFieldFocused(bool focused)
{
    if (focused == m_listFieldFocused)
        return;
    m_listFieldFocused = focused;
    Q_EMIT listFieldFocusedChanged();
}

bool TasksNewListState::createEnabled() const
{
    // Spaces and tabs only, as the name field trims them.
    QStringView name(m_newListName);
    // Trims a view, so the stored name keeps its spaces: " Home " enables Create, while a space
    // and a tab leave nothing and do not.
    while (!name.isEmpty() && (name.front() == u' ' || name.front() == u'\t'))
        name = name.mid(1);
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'\t'))
        name.chop(1);
    return !name.isEmpty();
}

void TasksNewListState::startNewList()
{
    setCreatingList(true);
    setNewListName(QString());
    // The name field exists once the bar is shown.
    m_focusWork = m_scheduler.after(listFieldFocusDelay, [this] { setListFieldFocused(true); });
}

void TasksNewListState::cancelNewList()
{
    setCreatingList(false);
    setNewListName(QString());
    setListFieldFocused(false);
}

void TasksNewListState::commitNewList()
{
    if (!m_store)
        return;
    const std::optional<QString> title = m_store->createList(m_newListName);
    // A refused name stays in the open bar, so it can be corrected and tried again.
    if (!title) {
        m_addBar.flashAddFailure();
        return;
    }
    // Uses the title the store returned, not the typed text, and sets it before the bar closes, so
    // the add bar comes back with the new list chosen.
    m_addBar.setAddList(title);
    setCreatingList(false);
    setNewListName(QString());
    setListFieldFocused(false);
}
