#include "TasksSegmentState.h"

#include "Clock.h"
#include "DS.h"
#include "Format.h"
#include "design/FrameTicker.h"
#include "design/PlanLooks.h"

#include <QClipboard>
#include <QCoreApplication>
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
    const std::optional<QString> before = dragging;
    ReminderDropDelegate delegate(*store, dragging);
    change(delegate);
    if (dragging != before)
        changed();
}
}

TasksSegmentState::TasksSegmentState(QObject *parent)
    : TasksSegmentState(nullptr, FrameTicker::defaultScheduler(), FrameTicker::defaultClock(),
                        QTimeZone::systemTimeZone(), QLocale(), parent)
{}

TasksSegmentState::TasksSegmentState(RemindersStore *store, Scheduler &scheduler, const Clock &clock, QTimeZone zone,
                                     QLocale locale, QObject *parent)
    : QObject(parent),
      m_scheduler(scheduler),
      m_clock(clock),
      m_zone(std::move(zone)),
      m_locale(std::move(locale)),
      m_customDueDraft(clock.now().toTimeZone(m_zone))
{
    m_tasks = new KeyedList<Entry>(
        [](const Entry &e) { return e.key; },
        {
            {"kind",
             [](const Entry &e) {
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
                 return QVariant(e.reminder.due ? Format::relativeDescription(*e.reminder.due, m_clock.now(), m_locale)
                                                : QString());
             }},
            {"overdue", [this](const Entry &e) { return QVariant(e.reminder.due && *e.reminder.due < m_clock.now()); }},
            {"copied", [this](const Entry &e) { return QVariant(!e.header && m_copied.contains(e.reminder.id)); }},
            {"expanded", [this](const Entry &e) { return QVariant(!e.header && m_expanded.contains(e.reminder.id)); }},
        },
        this);
    m_trashItems = new KeyedList<RemindersStore::Trashed>(
        [](const RemindersStore::Trashed &t) { return t.id; },
        {
            {"recordId", [](const RemindersStore::Trashed &t) { return QVariant(t.id); }},
            {"title", [](const RemindersStore::Trashed &t) { return QVariant(t.title); }},
        },
        this);
    connect(this, &TasksSegmentState::tasksChanged, this, &TasksSegmentState::rebuildTasks);
    connect(this, &TasksSegmentState::copiedChanged, this, &TasksSegmentState::rebuildTasks);
    connect(this, &TasksSegmentState::addListChanged, this, &TasksSegmentState::summaryChanged);
    connect(this, &TasksSegmentState::addDueChanged, this, &TasksSegmentState::summaryChanged);
    connect(this, &TasksSegmentState::addListChanged, this, &TasksSegmentState::listChipsChanged);
    connect(this, &TasksSegmentState::addDueChanged, this, &TasksSegmentState::dueChipsChanged);
    connect(this, &TasksSegmentState::pickingDetailsChanged, this, &TasksSegmentState::cardChanged);
    connect(this, &TasksSegmentState::creatingListChanged, this, &TasksSegmentState::cardChanged);
    connect(this, &TasksSegmentState::pickingCustomDueChanged, this, &TasksSegmentState::cardChanged);
    connect(this, &TasksSegmentState::deletingListChanged, this, &TasksSegmentState::cardChanged);
    setStore(store);
}

TasksSegmentState::~TasksSegmentState() = default;

void TasksSegmentState::setStore(RemindersStore *store)
{
    if (store == m_store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &RemindersStore::listsChanged, this, &TasksSegmentState::storeListsChanged);
        connect(m_store, &RemindersStore::remindersChanged, this, &TasksSegmentState::storeRemindersChanged);
        connect(m_store, &RemindersStore::manualOrderChanged, this, &TasksSegmentState::storeRemindersChanged);
        connect(m_store, &RemindersStore::accessChanged, this, &TasksSegmentState::contentChanged);
        connect(m_store, &RemindersStore::trashChanged, this, &TasksSegmentState::contentChanged);
        connect(m_store, &RemindersStore::trashChanged, this, &TasksSegmentState::rebuildTrash);
    }
    rebuildTrash();
    Q_EMIT storeChanged();
    storeListsChanged();
    storeRemindersChanged();
}

void TasksSegmentState::rebuildTasks()
{
    QList<Entry> entries;
    QSet<QString> shown;
    if (m_store) {
        for (const RemindersStore::Group &group : m_store->groups()) {
            Entry header;
            header.key = QStringLiteral("list:") + group.name;
            header.header = true;
            header.listName = group.name;
            header.color = group.color;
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
    if (!entries.isEmpty()) {
        Entry end;
        end.key = QStringLiteral("end");
        end.end = true;
        entries.append(end);
    }
    m_expanded.intersect(shown);
    m_tasks->setItems(entries);
}

void TasksSegmentState::rebuildTrash()
{
    m_trashItems->setItems(m_store ? m_store->trash() : QList<RemindersStore::Trashed>());
}

void TasksSegmentState::setDragSource(QObject *source)
{
    if (source == m_dragSource)
        return;
    m_dragSource = source;
    Q_EMIT dragSourceChanged();
}

void TasksSegmentState::storeListsChanged()
{
    Q_EMIT listChipsChanged();
}

void TasksSegmentState::storeRemindersChanged()
{
    if (m_store) {
        withDelegate(
            m_store, m_dragging, [this](ReminderDropDelegate &d) { d.rowsChanged(m_store->reminders()); },
            [this] { Q_EMIT draggingTaskIDChanged(); });
    }
    // Group colours colour the chips and the summary's dot.
    Q_EMIT listChipsChanged();
    Q_EMIT summaryChanged();
    Q_EMIT contentChanged();
    Q_EMIT tasksChanged();
}

// View state

void TasksSegmentState::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

void TasksSegmentState::setAddList(const std::optional<QString> &list)
{
    if (list == m_addList)
        return;
    m_addList = list;
    Q_EMIT addListChanged();
}

void TasksSegmentState::setAddDue(DueChoice::Case choice)
{
    if (choice == m_addDue)
        return;
    m_addDue = choice;
    Q_EMIT addDueChanged();
}

void TasksSegmentState::setCustomDueValue(const std::optional<QDateTime> &due)
{
    if (due == m_customDue)
        return;
    m_customDue = due;
    Q_EMIT summaryChanged();
    Q_EMIT dueChipsChanged();
}

void TasksSegmentState::setCustomDueDraft(const QDateTime &date)
{
    if (date == m_customDueDraft || !date.isValid())
        return;
    m_customDueDraft = date;
    Q_EMIT customDueDraftChanged();
}

void TasksSegmentState::setPickingDetails(bool picking)
{
    if (picking == m_pickingDetails)
        return;
    m_pickingDetails = picking;
    Q_EMIT pickingDetailsChanged();
}

void TasksSegmentState::setPickingCustomDue(bool picking)
{
    if (picking == m_pickingCustomDue)
        return;
    m_pickingCustomDue = picking;
    Q_EMIT pickingCustomDueChanged();
}

void TasksSegmentState::setCreatingList(bool creating)
{
    if (creating == m_creatingList)
        return;
    m_creatingList = creating;
    Q_EMIT creatingListChanged();
}

void TasksSegmentState::setNewListName(const QString &name)
{
    if (name == m_newListName)
        return;
    m_newListName = name;
    Q_EMIT newListNameChanged();
}

void TasksSegmentState::setDeletingList(const std::optional<QString> &title)
{
    if (title == m_deletingList)
        return;
    m_deletingList = title;
    Q_EMIT deletingListChanged();
}

void TasksSegmentState::setListFieldFocused(bool focused)
{
    if (focused == m_listFieldFocused)
        return;
    m_listFieldFocused = focused;
    Q_EMIT listFieldFocusedChanged();
}

void TasksSegmentState::setAddFailed(bool failed)
{
    if (failed == m_addFailed)
        return;
    m_addFailed = failed;
    Q_EMIT addFailedChanged();
}

// Derived

QString TasksSegmentState::detailsSummary() const
{
    const QString list = m_addList.value_or(tr("Inbox"));
    if (m_addDue == DueChoice::None)
        return list;
    const QString due = m_addDue == DueChoice::Custom ? customDueLabel() : DueChoice::text(m_addDue);
    return list + QStringLiteral(" \u00B7 ") + due;
}

QString TasksSegmentState::customDueLabel() const
{
    return DueChoice::customDueLabel(m_customDue, m_locale, m_zone);
}

QColor TasksSegmentState::listColor(const std::optional<QString> &name) const
{
    if (!name)
        return DS::textTertiary();
    if (m_store) {
        for (const RemindersStore::Group &group : m_store->groups()) {
            if (group.name == *name)
                return group.color;
        }
    }
    return noteAccent(*name);
}

TasksSegmentState::Card TasksSegmentState::card() const
{
    if (!m_pickingDetails || m_creatingList)
        return Card::Hidden;
    if (m_deletingList)
        return Card::DeleteConfirm;
    if (m_pickingCustomDue)
        return Card::CustomDue;
    return Card::Rows;
}

TasksSegmentState::Content TasksSegmentState::content() const
{
    if (m_store && m_store->access() == RemindersStore::Access::Denied)
        return Content::AccessNeeded;
    if (m_store && !m_store->reminders().isEmpty())
        return Content::TaskList;
    return Content::AllClear;
}

bool TasksSegmentState::barEnabled() const
{
    return m_store && m_store->access() == RemindersStore::Access::Granted;
}

bool TasksSegmentState::createEnabled() const
{
    // Spaces and tabs only, as the name field trims them.
    QStringView name(m_newListName);
    while (!name.isEmpty() && (name.front() == u' ' || name.front() == u'\t'))
        name = name.mid(1);
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'\t'))
        name.chop(1);
    return !name.isEmpty();
}

QVariantList TasksSegmentState::listChips() const
{
    QVariantList chips;
    chips.append(QVariantMap{{QStringLiteral("title"), QString()},
                             {QStringLiteral("label"), tr("Inbox")},
                             {QStringLiteral("inbox"), true},
                             {QStringLiteral("selected"), !m_addList.has_value()},
                             {QStringLiteral("color"), listColor(std::nullopt)},
                             {QStringLiteral("toolTip"), tr("The default Reminders list")}});
    if (!m_store)
        return chips;
    for (const QString &title : m_store->lists()) {
        chips.append(QVariantMap{{QStringLiteral("title"), title},
                                 {QStringLiteral("label"), title},
                                 {QStringLiteral("inbox"), false},
                                 {QStringLiteral("selected"), m_addList == title},
                                 {QStringLiteral("color"), listColor(title)},
                                 {QStringLiteral("toolTip"), tr("Right-click to delete this list")}});
    }
    return chips;
}

QVariantList TasksSegmentState::dueChips() const
{
    QVariantList chips;
    for (const DueChoice::Case choice : DueChoice::allCases()) {
        chips.append(QVariantMap{
            {QStringLiteral("choice"), int(choice)},
            {QStringLiteral("label"), choice == DueChoice::Custom ? customDueLabel() : DueChoice::text(choice)},
            {QStringLiteral("selected"), choice == m_addDue},
            {QStringLiteral("toolTip"), choice == DueChoice::Custom ? tr("Pick an exact day and time") : QString()}});
    }
    return chips;
}

QString TasksSegmentState::deleteConfirmText() const
{
    if (!m_deletingList)
        return {};
    return tr("Delete \u201C%1\u201D and all its tasks?").arg(*m_deletingList);
}

bool TasksSegmentState::showsClearCompleted() const
{
    return m_store && m_store->hasCompleted();
}

bool TasksSegmentState::showsTrashSection() const
{
    return content() != Content::AccessNeeded && trashCount() > 0;
}

int TasksSegmentState::trashCount() const
{
    return m_store ? m_store->trashCount() : 0;
}

// The add bar and the details card

void TasksSegmentState::commit()
{
    const QString title = m_draft.trimmed();
    if (title.isEmpty() || !m_store)
        return;
    const auto due = DueChoice::date(m_addDue, m_customDue, m_clock.now(), m_zone);
    if (!m_store->addReminder(title, m_addList, due)) {
        flashAddFailure();
        return;
    }
    setDraft(QString());
    setAddDue(DueChoice::None);
    setCustomDueValue(std::nullopt);
    setPickingDetails(false);
}

void TasksSegmentState::toggleDetails()
{
    setPickingDetails(!m_pickingDetails);
}

void TasksSegmentState::selectList(const QString &title, bool inbox)
{
    setAddList(inbox ? std::nullopt : std::optional(title));
}

void TasksSegmentState::chooseDue(int choice)
{
    if (choice < DueChoice::None || choice > DueChoice::Custom)
        return;
    if (choice == DueChoice::Custom) {
        openCustomDue();
        return;
    }
    setAddDue(DueChoice::Case(choice));
}

void TasksSegmentState::openCustomDue()
{
    const QDateTime now = m_clock.now();
    if (m_customDue)
        setCustomDueDraft(*m_customDue);
    else if (const auto tomorrow = DueChoice::date(DueChoice::Tomorrow, std::nullopt, now, m_zone))
        setCustomDueDraft(*tomorrow);
    else
        setCustomDueDraft(now.toTimeZone(m_zone));
    setPickingCustomDue(true);
}

void TasksSegmentState::setCustomDue()
{
    setCustomDueValue(m_customDueDraft);
    setAddDue(DueChoice::Custom);
    setPickingCustomDue(false);
}

void TasksSegmentState::closeCustomDue()
{
    setPickingCustomDue(false);
}

// The new-list bar and the delete confirmation

void TasksSegmentState::startNewList()
{
    setCreatingList(true);
    setNewListName(QString());
    // The name field exists once the bar is shown.
    m_focusWork = m_scheduler.after(listFieldFocusDelay, [this] { setListFieldFocused(true); });
}

void TasksSegmentState::cancelNewList()
{
    setCreatingList(false);
    setNewListName(QString());
    setListFieldFocused(false);
}

void TasksSegmentState::commitNewList()
{
    if (!m_store)
        return;
    const std::optional<QString> title = m_store->createList(m_newListName);
    if (!title) {
        flashAddFailure();
        return;
    }
    setAddList(title);
    setCreatingList(false);
    setNewListName(QString());
    setListFieldFocused(false);
}

void TasksSegmentState::askDeleteList(const QString &title)
{
    setDeletingList(title);
}

void TasksSegmentState::cancelDeleteList()
{
    setDeletingList(std::nullopt);
}

void TasksSegmentState::confirmDeleteList()
{
    if (!m_deletingList || !m_store)
        return;
    const QString name = *m_deletingList;
    if (m_store->deleteList(name)) {
        if (m_addList == name)
            setAddList(std::nullopt);
    } else {
        flashAddFailure();
    }
    setDeletingList(std::nullopt);
}

void TasksSegmentState::flashAddFailure()
{
    setAddFailed(true);
    std::erase_if(m_flashResets, [](const TaskHandle &h) { return !h.isActive(); });
    m_flashResets.push_back(m_scheduler.after(addFailureFlash, [this] { setAddFailed(false); }));
}

// The task list and the trash

std::optional<RemindersStore::Reminder> TasksSegmentState::reminder(const QString &id) const
{
    if (!m_store)
        return std::nullopt;
    for (const auto &r : m_store->reminders()) {
        if (r.id == id)
            return r;
    }
    return std::nullopt;
}

std::optional<RemindersStore::Trashed> TasksSegmentState::record(const QString &id) const
{
    if (!m_store)
        return std::nullopt;
    for (const auto &t : m_store->trash()) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

void TasksSegmentState::start()
{
    if (m_store)
        m_store->start();
}

void TasksSegmentState::toggleTrash()
{
    m_showTrash = !m_showTrash;
    Q_EMIT showTrashChanged();
}

void TasksSegmentState::toggle(const QString &id)
{
    if (const auto r = reminder(id))
        m_store->toggle(*r);
}

void TasksSegmentState::trash(const QString &id)
{
    if (const auto r = reminder(id))
        m_store->trashTask(*r);
}

void TasksSegmentState::moveToTop(const QString &id)
{
    if (const auto r = reminder(id); r && !r->completed)
        m_store->moveToTop(*r);
}

void TasksSegmentState::copyTitle(const QString &id)
{
    const auto r = reminder(id);
    if (!r)
        return;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(r->title);
    ++m_copied[id];
    Q_EMIT copiedChanged(id);
    std::erase_if(m_copiedResets, [](const TaskHandle &h) { return !h.isActive(); });
    m_copiedResets.push_back(m_scheduler.after(copiedDuration, [this, id] {
        if (--m_copied[id] <= 0)
            m_copied.remove(id);
        Q_EMIT copiedChanged(id);
    }));
}

void TasksSegmentState::toggleExpanded(const QString &id)
{
    if (!reminder(id))
        return;
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    rebuildTasks();
}

void TasksSegmentState::deleteAllIn(const QString &listName)
{
    if (m_store)
        m_store->deleteAll(listName);
}

void TasksSegmentState::clearCompleted()
{
    if (m_store)
        m_store->clearCompleted();
}

void TasksSegmentState::restore(const QString &recordId)
{
    if (const auto t = record(recordId))
        m_store->restore(*t);
}

void TasksSegmentState::deleteForever(const QString &recordId)
{
    if (const auto t = record(recordId))
        m_store->deleteForever(*t);
}

void TasksSegmentState::emptyTrash()
{
    if (m_store)
        m_store->emptyTrash();
}

bool TasksSegmentState::beginDrag(const QString &id)
{
    const auto r = reminder(id);
    if (!r)
        return false;
    bool started = false;
    withDelegate(
        m_store, m_dragging, [&](ReminderDropDelegate &d) { started = d.dragStarted(*r); },
        [this] { Q_EMIT draggingTaskIDChanged(); });
    return started;
}

void TasksSegmentState::dragEntered(const QString &targetId, QObject *source)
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

void TasksSegmentState::drop()
{
    withDelegate(
        m_store, m_dragging, [](ReminderDropDelegate &d) { d.performDrop(); },
        [this] { Q_EMIT draggingTaskIDChanged(); });
}

void TasksSegmentState::endDrag()
{
    withDelegate(
        m_store, m_dragging, [](ReminderDropDelegate &d) { d.dragEnded(); },
        [this] { Q_EMIT draggingTaskIDChanged(); });
}

QDateTime TasksSegmentState::customDueEarliest() const
{
    return m_clock.now();
}
