/*
 * Turns the store's groups into one flat keyed list of headers, rows and an end entry, and passes
 * what a row does back to the store by reminder id. Changed reminders or order reach
 * storeRemindersChanged, which settles a running drag and emits tasksChanged; that signal runs
 * rebuildTasks, which hands fresh entries to m_tasks. The role functions read m_copied and
 * m_expanded, so a change to either needs a rebuild to reach the view. Row actions look the
 * reminder up afresh, so an id that has left the store does nothing.
 */
#include "TasksListState.h"

#include "Clock.h"
#include "Format.h"
#include "ReminderDropDelegate.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

namespace {
// Runs `change` on the delegate and reports a changed dragged id.
template <typename F>
void withDelegate(RemindersStore *store, std::optional<QString> &dragging, F change,
                  const std::function<void()> &changed)
{
    if (!store)
        return;
    // A copy, since the delegate is handed `dragging` itself. Going from "a" to nothing reports a
    // change; staying at "a" stays silent.
    const std::optional<QString> before = dragging;
    ReminderDropDelegate delegate(*store, dragging);
    change(delegate);
    if (dragging != before)
        changed();
}
}

TasksListState::TasksListState(Scheduler &scheduler, const Clock &clock, QLocale locale, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_clock(clock), m_locale(std::move(locale)), m_clicks(clock)
{
    // The key function gives an entry its identity across rebuilds. The role functions capture
    // `this` for the clock, the locale and the per-id state, and the list is a child of this
    // object.
    m_tasks = new KeyedList<Entry>(
        [](const Entry &e) { return e.key; },
        {
            {"kind",
             [](const Entry &e) {
                 // The header flag is tested before the end flag; an entry with neither is a row.
                 return QVariant(int(e.header ? EntryKind::Header : e.end ? EntryKind::End : EntryKind::Row));
             }},
            {"taskId", [](const Entry &e) { return QVariant(e.reminder.id); }},
            {"title", [](const Entry &e) { return QVariant(e.reminder.title); }},
            {"listName", [](const Entry &e) { return QVariant(e.listName); }},
            {"color", [](const Entry &e) { return QVariant(e.color); }},
            {"count", [](const Entry &e) { return QVariant(e.count); }},
            {"completed", [](const Entry &e) { return QVariant(e.reminder.completed); }},
            {"dueText",
             [this](const Entry &e) {
                 // Measured against the clock when the role is computed, as is overdue. Without a
                 // due date the text is empty and the row is not overdue; a due time equal to now
                 // is not overdue yet.
                 return QVariant(e.reminder.due ? Format::relativeDescription(*e.reminder.due, m_clock.now(), m_locale)
                                                : QString());
             }},
            {"overdue", [this](const Entry &e) { return QVariant(e.reminder.due && *e.reminder.due < m_clock.now()); }},
            {"copied", [this](const Entry &e) { return QVariant(!e.header && m_copied.contains(e.reminder.id)); }},
            {"expanded", [this](const Entry &e) { return QVariant(!e.header && m_expanded.contains(e.reminder.id)); }},
            {"stayNote", [this](const Entry &e) { return QVariant(e.header ? QString() : rowNote(e.reminder.id)); }},
        },
        this);
    // Connected in the constructor, so the rebuild runs ahead of slots connected later to the same
    // signal, and those find m_tasks up to date. The id copiedChanged carries is dropped, as the
    // whole list is rebuilt.
    connect(this, &TasksListState::tasksChanged, this, &TasksListState::rebuildTasks);
    connect(this, &TasksListState::copiedChanged, this, &TasksListState::rebuildTasks);
}

TasksListState::~TasksListState() = default;

void TasksListState::setStore(RemindersStore *store)
{
    if (store == m_store)
        return;
    // Cuts the old store's connections to this object, the lambda for added reminders included,
    // since that one has `this` as its context.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &RemindersStore::remindersChanged, this, &TasksListState::storeRemindersChanged);
        connect(m_store, &RemindersStore::manualOrderChanged, this, &TasksListState::storeRemindersChanged);
        connect(m_store, &RemindersStore::accessChanged, this, &TasksListState::contentChanged);
        connect(m_store, &RemindersStore::leftInPlaceChanged, this, &TasksListState::leftNoteChanged);
        connect(m_store, &RemindersStore::leftInPlaceChanged, this, &TasksListState::tasksChanged);
        connect(m_store, &RemindersStore::reminderAdded, this, [this](const QString &id) {
            // The prefix must match the row keys made in rebuildTasks. The lookup sees the list as
            // last rebuilt, so a reminder that has no row in it yet asks for no reveal.
            const int index = m_tasks->indexOf(QStringLiteral("task:") + id);
            if (index >= 0)
                Q_EMIT revealRequested(index);
        });
    }
    // Run for a null store too, so that the entries and the content state of the former store give
    // way to the empty ones.
    storeRemindersChanged();
    Q_EMIT leftNoteChanged();
}

void TasksListState::storeRemindersChanged()
{
    // The drag is settled before the signals go out, so their receivers read a dragged id that
    // already fits the new rows.
    if (m_store) {
        withDelegate(
            m_store, m_dragging, [this](ReminderDropDelegate &d) { d.rowsChanged(m_store->reminders()); },
            [this] { Q_EMIT draggingTaskIDChanged(); });
    }
    Q_EMIT contentChanged();
    Q_EMIT tasksChanged();
}

// Builds the entries from scratch and leaves it to the keys to tie them to the former ones. A null
// store or one without groups gives an empty list.
void TasksListState::rebuildTasks()
{
    QList<Entry> entries;
    QSet<QString> shown;
    if (m_store) {
        for (const RemindersStore::Group &group : m_store->groups()) {
            Entry header;
            // The prefixes keep the kinds of key apart: a list named "end" gets "list:end" and
            // cannot clash with the end entry, nor with a reminder of that id.
            header.key = QStringLiteral("list:") + group.name;
            header.header = true;
            header.listName = group.name;
            header.color = group.color;
            // Counts open reminders, while completed ones still get a row: three items with one
            // completed give a count of 2 above three rows.
            header.count = int(std::count_if(group.items.begin(), group.items.end(),
                                             [](const RemindersStore::Reminder &r) { return !r.completed; }));
            entries.append(header);
            for (const RemindersStore::Reminder &r : group.items) {
                Entry row;
                row.key = QStringLiteral("task:") + r.id;
                row.reminder = r;
                row.listName = group.name;
                row.color = group.color;
                entries.append(row);
                shown.insert(r.id);
            }
        }
    }
    // An empty list gets no end entry, so it stays truly empty.
    if (!entries.isEmpty()) {
        Entry end;
        end.key = QStringLiteral("end");
        end.end = true;
        entries.append(end);
    }
    // Forgets the expanded state of reminders without a row, and does so before setItems so that
    // the roles read the trimmed set.
    m_expanded.intersect(shown);
    m_tasks->setItems(entries);
}

void TasksListState::setDragSource(QObject *source)
{
    if (source == m_dragSource)
        return;
    m_dragSource = source;
    Q_EMIT dragSourceChanged();
}

TasksListState::Content TasksListState::content() const
{
    // Denied access is tested first, so it wins over reminders the store may still hold. No store
    // at all counts as all clear.
    if (m_store && m_store->access() == RemindersStore::Access::Denied)
        return Content::AccessNeeded;
    if (m_store && !m_store->reminders().isEmpty())
        return Content::TaskList;
    return Content::AllClear;
}

bool TasksListState::showsClearCompleted() const
{
    return m_store && m_store->hasCompleted();
}

QString TasksListState::leftNote() const
{
    // A filled taskId marks a note about one task trashed alone, which rowNote gives at its row;
    // this text covers the bulk actions, so the two do not both speak.
    const auto left = m_store ? m_store->leftInPlace() : std::nullopt;
    if (!left || !left->taskId.isEmpty())
        return {}; // nothing left, or said at the row
    // English has no plural in the source text without a translation loaded: one is said apart.
    const auto stay = [&left](int n) {
        // The number passed as the last argument of tr replaces %n and picks the plural form once
        // a translation is loaded.
        return left->completedOnly ? (n == 1 ? tr("1 completed task stays") : tr("%n completed tasks stay", nullptr, n))
                                   : (n == 1 ? tr("1 task stays") : tr("%n tasks stay", nullptr, n));
    };
    // One task count per reason, joined by spaces, so several reasons can appear together. A count
    // of 3 for deleted tasks starts with "3 tasks stay: the trash holds"; a reason with a zero
    // count is left out.
    QStringList said;
    if (const int n = left->count; n > 0) {
        const QString why = left->byBytes ? tr("the trash holds %1 at a time", "a size: 1 MiB")
                                                .arg(m_locale.formattedDataSize(TaskTrash::textLimit, 0))
                                          : tr("the trash holds %1 at a time").arg(TaskTrash::countLimit);
        // Doing it again moves the rest; the trash then lets its oldest records go to make room.
        const QString again =
            left->completedOnly ? tr("Clearing again lets its oldest go.") : tr("Deleting again lets its oldest go.");
        said << tr("%1: %2. %3", "what stays: why. what to do").arg(stay(n), why, again);
    }
    if (const int n = left->tooLarge; n > 0)
        said << tr("%1: %2.", "what stays: why").arg(stay(n), tooLargeWhy());
    // Both texts go into a single arg call, which fills the places in one pass, so a list name
    // containing "%1" is kept as typed.
    if (const int n = left->readOnly; n > 0)
        said << tr("%1: %2.", "what stays: why").arg(stay(n), readOnlyWhy(left->readOnlyLists));
    return said.join(QLatin1Char(' '));
}

QString TasksListState::readOnlyWhy(const QStringList &lists) const
{
    // A lone list is named; several, or none, get the general wording.
    return lists.size() == 1 ? tr("\u201C%1\u201D is read-only").arg(lists.first()) : tr("their lists are read-only");
}

QString TasksListState::tooLargeWhy() const
{
    return tr("the trash keeps no task over %1").arg(m_locale.formattedDataSize(TaskTrash::itemLimit, 0));
}

QString TasksListState::rowNote(const QString &id) const
{
    const auto left = m_store ? m_store->leftInPlace() : std::nullopt;
    if (!left || left->taskId.isEmpty() || left->taskId != id)
        return {};
    // A read-only list is given as the reason ahead of the size bound.
    return tr("It stays: %1.", "why").arg(left->readOnly > 0 ? readOnlyWhy(left->readOnlyLists) : tooLargeWhy());
}

// Returns a copy, so the caller's reminder stays valid while the store changes its own list. A
// result also proves that m_store is set, which lets callers use it without a check of their own.
std::optional<RemindersStore::Reminder> TasksListState::reminder(const QString &id) const
{
    if (!m_store)
        return std::nullopt;
    for (const auto &r : m_store->reminders()) {
        if (r.id == id)
            return r;
    }
    return std::nullopt;
}

void TasksListState::toggle(const QString &id)
{
    if (const auto r = reminder(id))
        m_store->toggle(*r);
}

void TasksListState::trash(const QString &id)
{
    if (const auto r = reminder(id))
        m_store->trashTask(*r);
}

void TasksListState::click(const QString &id, RowButton button)
{
    // The guard gets the row's present index along with the id, so it has to be asked before the
    // action moves rows. An id without a row passes a negative index.
    if (!m_clicks.admits(id, m_tasks->indexOf(QStringLiteral("task:") + id)))
        return;
    if (button == RowButton::Tick)
        toggle(id);
    else
        trash(id);
}

void TasksListState::moveToTop(const QString &id)
{
    // Completed reminders are left where they are.
    if (const auto r = reminder(id); r && !r->completed)
        m_store->moveToTop(*r);
}

void TasksListState::copyTitle(const QString &id)
{
    const auto r = reminder(id);
    if (!r)
        return;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(r->title);
    // A count rather than a flag, so that an earlier copy's reset does not end a later one. Copies
    // at 0 s and 1 s make 2; the reset at 1.2 s leaves 1 and the row still shows copied; the one
    // at 2.2 s removes the id.
    ++m_copied[id];
    Q_EMIT copiedChanged(id);
    // Drops the handles of resets that have run, so the vector does not grow with each copy made.
    std::erase_if(m_copiedResets, [](const TaskHandle &h) { return !h.isActive(); });
    m_copiedResets.push_back(m_scheduler.after(copiedDuration, [this, id] {
        // The entry has to go at zero, since isCopied and the copied role test whether the id is
        // present, not its count.
        if (--m_copied[id] <= 0)
            m_copied.remove(id);
        Q_EMIT copiedChanged(id);
    }));
}

void TasksListState::toggleExpanded(const QString &id)
{
    if (!reminder(id))
        return;
    // remove tells whether the id was there, so one lookup both collapses an expanded row and
    // finds one to expand.
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    // Called directly: the store's reminders are unchanged, so tasksChanged is not emitted.
    rebuildTasks();
}

void TasksListState::deleteAllIn(const QString &listName)
{
    if (m_store)
        m_store->deleteAll(listName);
}

void TasksListState::clearCompleted()
{
    if (m_store)
        m_store->clearCompleted();
}

bool TasksListState::beginDrag(const QString &id)
{
    const auto r = reminder(id);
    if (!r)
        return false;
    // Stays false if withDelegate returns early; otherwise the delegate decides whether the drag
    // starts.
    bool started = false;
    withDelegate(
        m_store, m_dragging, [&](ReminderDropDelegate &d) { started = d.dragStarted(*r); },
        [this] { Q_EMIT draggingTaskIDChanged(); });
    return started;
}

void TasksListState::dragEntered(const QString &targetId, QObject *source)
{
    const auto target = reminder(targetId);
    if (!target)
        return;
    // The id a drag carries: the dragged one for this list's own, nothing for anything else.
    const QString payload = source && source == m_dragSource ? m_dragging.value_or(QString()) : QString();
    withDelegate(
        m_store, m_dragging, [&](ReminderDropDelegate &d) { d.dropEntered(*target, payload); },
        [this] { Q_EMIT draggingTaskIDChanged(); });
}

void TasksListState::drop()
{
    withDelegate(
        m_store, m_dragging, [](ReminderDropDelegate &d) { d.performDrop(); },
        [this] { Q_EMIT draggingTaskIDChanged(); });
}

void TasksListState::endDrag()
{
    // The delegate lives for one call, so what must last from beginDrag to here is kept in
    // m_dragging.
    withDelegate(
        m_store, m_dragging, [](ReminderDropDelegate &d) { d.dragEnded(); },
        [this] { Q_EMIT draggingTaskIDChanged(); });
}
