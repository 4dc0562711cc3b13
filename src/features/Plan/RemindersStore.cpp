#include "RemindersStore.h"

#include "Clock.h"
#include "DS.h"
#include "design/HexColor.h"
#include "Log.h"
#include "UrlOpener.h"
#include "UserDefaults.h"
#include "VTodoMapping.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

const QString RemindersStore::orderKey = QStringLiteral("taskManualOrder");
const QString RemindersStore::defaultListKey = QStringLiteral("taskDefaultList");
const QString RemindersStore::defaultListTitleKey = QStringLiteral("taskDefaultListTitle");

namespace {
QDateTime farFuture()
{
    static const QDateTime far(QDate(9999, 12, 31), QTime(23, 59), Qt::UTC);
    return far;
}

QDateTime dueOrFar(const RemindersStore::Reminder &r)
{
    return r.due ? *r.due : farFuture();
}

// The order's key, read once per reminder: a local date-time's comparison converts both sides
// to UTC, which a sort of thousands would do tens of thousands of times on the main thread.
// An invalid date sorts first, as QDateTime compares it.
qint64 dueKey(const RemindersStore::Reminder &r)
{
    const QDateTime due = dueOrFar(r);
    return due.isValid() ? due.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// Sorted as `RemindersStore::order` sorts, stably, each key taken once.
void sortByOrder(QList<RemindersStore::Reminder> &reminders)
{
    struct Keyed {
        bool completed;
        qint64 due;
        qsizetype at;
    };
    std::vector<Keyed> keys;
    keys.reserve(size_t(reminders.size()));
    for (qsizetype i = 0; i < reminders.size(); ++i)
        keys.push_back({reminders[i].completed, dueKey(reminders[i]), i});
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed &a, const Keyed &b) {
        if (a.completed != b.completed)
            return !a.completed;
        return a.due < b.due;
    });
    QList<RemindersStore::Reminder> sorted;
    sorted.reserve(reminders.size());
    for (const Keyed &k : keys)
        sorted.append(std::move(reminders[k.at]));
    reminders = std::move(sorted);
}

// A list's colour as vdir folders store it: "#RRGGBB" or "#RRGGBBAA".
std::optional<QColor> listColor(const QString &text)
{
    if (!text.startsWith(QLatin1Char('#')) || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    return HexColor::parse(text);
}
}

RemindersStore::RemindersStore(ReminderSource &source, UserDefaults &defaults, const Clock &clock, UrlOpener *opener,
                               QObject *parent)
    : QObject(parent),
      m_source(source),
      m_defaults(defaults),
      m_clock(clock),
      m_opener(opener),
      m_bin(source, defaults, clock)
{
    connect(&m_bin, &RemindersTrash::changed, this, &RemindersStore::trashChanged);
    connect(&m_bin, &RemindersTrash::itemsShown, this, &RemindersStore::refresh);
}

void RemindersStore::openRemindersFolder()
{
    if (!std::exchange(m_openProblem, QString()).isEmpty())
        Q_EMIT openProblemChanged();
    if (!m_opener)
        return;
    m_source.checkAccess(); // makes the folder when it can
    const QString folder = m_source.folder();
    m_opener->openFolder(folder, [self = QPointer<RemindersStore>(this), folder](OpenOutcome outcome) {
        if (!self || outcome == OpenOutcome::opened)
            return;
        self->m_openProblem = UrlOpener::failureText(outcome, OpenTarget::folder, folder);
        Q_EMIT self->openProblemChanged();
    });
}

RemindersStore::~RemindersStore() = default;

void RemindersStore::setAccess(Access access)
{
    if (m_access == access)
        return;
    m_access = access;
    Q_EMIT accessChanged();
}

void RemindersStore::start()
{
    if (!m_source.checkAccess()) {
        setAccess(Access::Denied);
        return;
    }
    setAccess(Access::Granted);
    m_bin.load();
    loadOrder();
    refresh();
    if (!m_observing) {
        m_observing = true;
        connect(&m_source, &ReminderSource::changed, this, &RemindersStore::refresh);
        m_source.startWatching();
    }
}

void RemindersStore::flush()
{
    m_quitting = true;
    // Tasks typed before the lists were read never got anywhere: each is named as not saved.
    for (const AddWaiting &add : std::exchange(m_addsWaiting, {})) {
        if (add.landed)
            add.landed(false);
    }
    m_bin.quit();
    m_source.flush();
}

void RemindersStore::refresh()
{
    m_source.fetch([this](const ReminderSnapshot &snapshot) { merge(snapshot); });
}

void RemindersStore::merge(const ReminderSnapshot &snapshot)
{
    m_sourceLists = snapshot.lists;
    if (!m_sourceLists.isEmpty())
        m_listBeingMade.reset();
    // The kept default's title, as last read, names it while it is away.
    if (const std::optional<ReminderList> kept = keptDefaultList() ? defaultList() : std::nullopt)
        keepDefaultList(kept->id, kept->title);
    QStringList titles;
    QHash<QString, const ReminderList *> byId;
    QHash<QString, QColor> colorById;
    for (const ReminderList &list : m_sourceLists) {
        titles.append(list.title);
        byId.insert(list.id, &list);
        colorById.insert(list.id, listColor(list.color).value_or(DS::batteryGreen()));
    }
    if (titles != m_lists) {
        m_lists = titles;
        Q_EMIT listsChanged();
    }

    // Counted in local days, compared in UTC: a local date-time converts itself on every comparison.
    const QDateTime windowStart = m_clock.now().toLocalTime().addDays(-completedWindowDays).toUTC();
    QList<Reminder> incomplete;
    QList<Reminder> completed;
    QSet<QString> ids;
    ids.reserve(snapshot.items.size());
    m_readOnlyIds.clear();
    QString added; // the newest reminder that was not there before, incomplete
    for (const ReminderItem &item : snapshot.items) {
        ids.insert(item.id);
        if (const ReminderList *list = byId.value(item.listId); list && !list->writable)
            m_readOnlyIds.insert(item.id);
        if (m_bin.hides(item.id))
            continue; // in the trash already
        if (m_addAwaited && !item.completed && !m_sourceIds.contains(item.id))
            added = item.id;
        Reminder r;
        r.id = item.id;
        r.title = item.title.isEmpty() ? tr("Reminder") : item.title;
        r.due = item.due;
        r.completed = item.completed;
        const ReminderList *list = byId.value(item.listId);
        r.listName = list ? list->title : tr("Reminders");
        r.listColor = list ? colorById.value(item.listId) : DS::batteryGreen();
        if (!r.completed)
            incomplete.append(r);
        else if (item.completedAt && *item.completedAt >= windowStart)
            completed.append(r);
    }
    setReminders(assemble(std::move(incomplete), completed, incompleteCap));
    pruneOrder();
    m_sourceIds = std::move(ids);
    // A snapshot read before the add landed brings nothing new: it is still awaited.
    if (!added.isEmpty()) {
        m_addAwaited = false;
        Q_EMIT reminderAdded(added);
    }
    // A Restore waiting for its list goes before the trash finishes that list's removals: it
    // puts back what is still there rather than letting it go first.
    m_listsRead = true;
    for (AddWaiting &add : std::exchange(m_addsWaiting, {})) {
        const std::function<void(bool)> landed = add.landed;
        if (!handOver(add.title, add.list, add.due, std::move(add.landed)) && landed)
            landed(false);
    }
    for (const Trashed &record : std::exchange(m_restoresWaiting, {}))
        restoreKept(record, false);
    // Last: what a list's return finishes stays hidden in this snapshot, read before it went.
    m_bin.listsSeen(m_sourceLists);
}

void RemindersStore::setReminders(QList<Reminder> reminders)
{
    if (reminders == m_reminders)
        return;
    m_reminders = std::move(reminders);
    Q_EMIT remindersChanged();
}

bool RemindersStore::hasCompleted() const
{
    return std::any_of(m_reminders.begin(), m_reminders.end(), [](const Reminder &r) { return r.completed; });
}

bool RemindersStore::order(const Reminder &a, const Reminder &b)
{
    if (a.completed != b.completed)
        return !a.completed;
    return dueOrFar(a) < dueOrFar(b);
}

QList<RemindersStore::Reminder> RemindersStore::assemble(QList<Reminder> incomplete, const QList<Reminder> &completed,
                                                         int cap)
{
    // Sorted before the cap, so the kept ones are the soonest.
    sortByOrder(incomplete);
    if (incomplete.size() > cap)
        incomplete.resize(cap);
    incomplete.append(completed);
    sortByOrder(incomplete);
    return incomplete;
}

QList<RemindersStore::Reminder> RemindersStore::displayOrder(QList<Reminder> reminders, const QStringList &manual)
{
    QHash<QString, int> rank;
    for (int i = 0; i < manual.size(); ++i) {
        if (!rank.contains(manual[i]))
            rank.insert(manual[i], i);
    }
    std::stable_sort(reminders.begin(), reminders.end(), [&rank](const Reminder &a, const Reminder &b) {
        if (a.completed != b.completed)
            return !a.completed;
        if (a.completed)
            return dueOrFar(a) < dueOrFar(b);
        const auto ra = rank.find(a.id);
        const auto rb = rank.find(b.id);
        const bool hasA = ra != rank.end();
        const bool hasB = rb != rank.end();
        if (hasA && hasB)
            return *ra < *rb;
        if (hasA != hasB)
            return hasA;
        return dueOrFar(a) < dueOrFar(b);
    });
    return reminders;
}

QList<RemindersStore::Group> RemindersStore::groups() const
{
    QStringList names;
    QHash<QString, QList<Reminder>> buckets;
    for (const Reminder &r : m_reminders) {
        if (!buckets.contains(r.listName))
            names.append(r.listName);
        buckets[r.listName].append(r);
    }
    QList<Group> result;
    for (const QString &name : names) {
        Group group;
        group.name = name;
        group.items = displayOrder(buckets.value(name), m_manualOrder);
        group.color = group.items.isEmpty() ? DS::batteryGreen() : group.items.first().listColor;
        result.append(group);
    }
    return result;
}

// Editing

std::optional<QString> RemindersStore::keptDefaultList() const
{
    return m_defaults.stringValue(defaultListKey);
}

std::optional<ReminderList> RemindersStore::defaultList() const
{
    // A kept default is the default while it is away (a late mount): no other list takes it.
    if (const std::optional<QString> kept = keptDefaultList()) {
        for (const ReminderList &list : m_sourceLists) {
            if (list.id == *kept)
                return list;
        }
        return std::nullopt;
    }
    for (const ReminderList &list : m_sourceLists) {
        if (list.title.compare(firstListName, Qt::CaseInsensitive) == 0)
            return list;
    }
    if (!m_sourceLists.isEmpty())
        return m_sourceLists.first();
    return std::nullopt;
}

bool RemindersStore::defaultListMissing() const
{
    const std::optional<QString> kept = keptDefaultList();
    return m_listsRead && kept && kept != m_listBeingMade && !defaultList();
}

QString RemindersStore::defaultListTitle() const
{
    if (const std::optional<ReminderList> list = defaultList())
        return list->title;
    if (keptDefaultList() && keptDefaultList() != m_listBeingMade)
        return m_defaults.stringValue(defaultListTitleKey).value_or(tr("Default list"));
    return firstListName;
}

std::optional<QString> RemindersStore::targetList(std::optional<ReminderList> chosen)
{
    const std::optional<QString> kept = keptDefaultList();
    // The list the first task made is the default until a read shows it.
    if (!chosen && m_listBeingMade && (!kept || kept == m_listBeingMade))
        return m_listBeingMade;
    if (!chosen)
        chosen = defaultList();
    if (chosen)
        return chosen->writable ? std::optional(chosen->id) : std::nullopt;
    // Only a read that found no list at all makes one: before the first read, or while the
    // kept default is away, the user's lists may be there still.
    if (!m_listsRead || kept)
        return std::nullopt;
    m_listBeingMade = m_source.createList(firstListName);
    return m_listBeingMade;
}

bool RemindersStore::addReminder(const QString &title, const std::optional<QString> &list,
                                 const std::optional<QDateTime> &due, std::function<void(bool landed)> landed)
{
    // Until the lists are read, where the task goes is unknown: it waits for the first read.
    if (!m_listsRead) {
        m_addsWaiting.append({title, list, due, std::move(landed)});
        return true;
    }
    return handOver(title, list, due, std::move(landed));
}

bool RemindersStore::handOver(const QString &title, const std::optional<QString> &list,
                              const std::optional<QDateTime> &due, std::function<void(bool landed)> landed)
{
    std::optional<ReminderList> chosen;
    if (list) {
        for (const ReminderList &candidate : m_sourceLists) {
            if (candidate.title == *list) {
                chosen = candidate;
                break;
            }
        }
    }
    const std::optional<QString> listId = targetList(chosen);
    if (!listId) {
        if (!chosen && defaultListMissing())
            Log::write(QStringLiteral(
                           "the default list \u201C%1\u201D (%2) is not there now; no other list takes its new task")
                           .arg(defaultListTitle(), *keptDefaultList()));
        return false;
    }
    // The list a task went to as the default is kept as it once the task is there, unless
    // another was kept meanwhile.
    const std::optional<ReminderList> asDefault = chosen ? std::nullopt : defaultList();
    const QString listTitle = asDefault ? asDefault->title : firstListName;
    auto told = [self = QPointer<RemindersStore>(this), listId = *listId, listTitle, byDefault = !chosen,
                 landed = std::move(landed)](bool ok) {
        if (self && ok && byDefault && !self->keptDefaultList())
            self->keepDefaultList(listId, listTitle);
        if (landed)
            landed(ok);
    };
    if (!m_source.add(*listId, title, due, std::move(told)))
        return false;
    m_addAwaited = true;
    refresh();
    return true;
}

void RemindersStore::chooseDefaultList(const QString &title)
{
    for (const ReminderList &list : std::as_const(m_sourceLists)) {
        if (list.title == title) {
            keepDefaultList(list.id, list.title);
            return;
        }
    }
}

void RemindersStore::keepDefaultList(const QString &id, const QString &title)
{
    const bool moved = keptDefaultList() != id;
    if (!moved && m_defaults.stringValue(defaultListTitleKey) == title)
        return;
    m_defaults.setString(defaultListKey, id);
    m_defaults.setString(defaultListTitleKey, title);
    if (moved)
        Q_EMIT defaultListChanged();
}

void RemindersStore::notLanded(UnsavedAdd add, bool shown)
{
    Log::write(QStringLiteral("the new task \u201C%1\u201D was not saved; its text is kept for the add bar")
                   .arg(VTodoMapping::loggedTitle(add.title)));
    if (!shown)
        giveBack(std::move(add));
}

void RemindersStore::giveBack(UnsavedAdd add, bool first)
{
    if (first)
        m_givenBack.prepend(std::move(add));
    else
        m_givenBack.append(std::move(add));
    Q_EMIT addGivenBack();
}

std::optional<RemindersStore::UnsavedAdd> RemindersStore::takeGivenBack()
{
    if (m_givenBack.isEmpty())
        return std::nullopt;
    return m_givenBack.takeFirst();
}

void RemindersStore::toggle(const Reminder &reminder)
{
    const std::optional<bool> completed = m_source.toggle(reminder.id);
    if (!completed)
        return; // unknown, or not saved: the old state stands
    QList<Reminder> next = m_reminders;
    auto found = std::find_if(next.begin(), next.end(), [&](const Reminder &r) { return r.id == reminder.id; });
    if (found == next.end())
        return;
    found->completed = *completed;
    std::stable_sort(next.begin(), next.end(), &RemindersStore::order);
    setReminders(std::move(next));
}

// One removal on its way: what is left of it, what the trash can still take of it, and what it
// removed so far (shown and stored once it ends).
struct RemindersStore::Removal {
    QList<Reminder> left;
    qsizetype room = TaskTrash::textLimit;
    QList<Trashed> trashed;
    QSet<QString> removed; // their ids
    Action action = Action::one;
    QString firstId;
    int readOnly = 0; // in a list that takes no change: not asked
    QStringList readOnlyLists;
    int overRoom = 0; // read, but larger than the room the trash had left
    int tooLarge = 0; // larger than the trash keeps of one item
};

void RemindersStore::removeAndArchive(const QList<Reminder> &items, Action action)
{
    if (std::exchange(m_leftInPlace, std::nullopt))
        Q_EMIT leftInPlaceChanged();
    setRestoreNote(std::nullopt);
    auto removal = std::make_shared<Removal>();
    removal->action = action;
    // A task already on its way out is not asked again (its file would read as gone).
    for (const Reminder &r : items) {
        if (m_readOnlyIds.contains(r.id)) {
            ++removal->readOnly;
            if (!removal->readOnlyLists.contains(r.listName))
                removal->readOnlyLists.append(r.listName);
        } else if (!m_removing.contains(r.id) && !m_bin.hides(r.id)) {
            m_removing.insert(r.id);
            removal->left.append(r);
        }
    }
    removal->firstId = items.isEmpty() ? QString() : items.first().id;
    removeNext(removal);
}

void RemindersStore::removeNext(const std::shared_ptr<Removal> &removal)
{
    // Only what the trash can keep is removed: one action past its bounds leaves the rest in
    // place, as does quitting (nothing would hear of a removal handed over after the flush).
    const bool byCount = removal->trashed.size() == TaskTrash::countLimit;
    if (removal->left.isEmpty() || byCount || removal->room <= 0 || m_quitting) {
        for (const Reminder &r : std::as_const(removal->left))
            m_removing.remove(r.id);
        // What stays is said where the user acted.
        LeftInPlace left;
        left.count = int(removal->left.size()) + removal->overRoom;
        left.completedOnly = removal->action == Action::clearCompleted;
        left.byBytes = removal->overRoom > 0 || (!removal->left.isEmpty() && !byCount);
        left.tooLarge = removal->tooLarge;
        left.readOnly = removal->readOnly;
        left.readOnlyLists = removal->readOnlyLists;
        if (left.readOnly > 0)
            Log::write(QStringLiteral("%1 tasks stay where they are: their lists are read-only (%2)")
                           .arg(left.readOnly)
                           .arg(left.readOnlyLists.join(QStringLiteral(", "))));
        if ((left.count > 0 || left.tooLarge > 0 || left.readOnly > 0) && !m_quitting) {
            if (removal->action == Action::one)
                left.taskId = removal->firstId;
            m_leftInPlace = left;
            Q_EMIT leftInPlaceChanged();
        }
        archive(*removal);
        return;
    }
    const Reminder next = removal->left.takeFirst();
    // Read within what the trash keeps of one item; what does not fit the room left stays.
    m_source.remove(
        next.id, TaskTrash::itemLimit,
        [self = QPointer<RemindersStore>(this), removal, next](std::optional<KeptReminder> kept, bool tooLarge) {
            if (!self)
                return;
            self->m_removing.remove(next.id);
            if (tooLarge)
                ++removal->tooLarge;
            if (kept && kept->content.size() > removal->room) {
                ++removal->overRoom;
            } else if (kept) {
                removal->room -= kept->content.size();
                removal->removed.insert(next.id);
                removal->trashed.append({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), next.title,
                                         next.listName, next.due, std::move(*kept)});
            }
            self->removeNext(removal);
        });
}

void RemindersStore::trashTask(const Reminder &reminder)
{
    removeAndArchive({reminder}, Action::one);
}

void RemindersStore::clearCompleted()
{
    QList<Reminder> completed;
    for (const Reminder &r : m_reminders) {
        if (r.completed)
            completed.append(r);
    }
    removeAndArchive(completed, Action::clearCompleted);
}

void RemindersStore::deleteAll(const QString &listName)
{
    QList<Reminder> inList;
    for (const Reminder &r : m_reminders) {
        if (r.listName == listName)
            inList.append(r);
    }
    removeAndArchive(inList, Action::deleteAll);
}

std::optional<QString> RemindersStore::createList(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QString &title : m_lists) {
        if (title.compare(trimmed, Qt::CaseInsensitive) == 0)
            return std::nullopt;
    }
    if (!m_source.createList(trimmed))
        return std::nullopt;
    refresh();
    return trimmed;
}

bool RemindersStore::deleteList(const QString &title)
{
    QList<ReminderList> matches;
    for (const ReminderList &list : m_sourceLists) {
        if (list.title == title)
            matches.append(list);
    }
    // Two lists of one title: which one the user meant is unknown, so neither goes.
    if (matches.size() != 1 || !matches.first().writable)
        return false;
    if (!m_source.deleteList(matches.first().id))
        return false;
    m_bin.listDeleted(matches.first().id);
    // The user deleted the default: the rule picks again, and the next task's list stays.
    if (keptDefaultList() == matches.first().id) {
        m_defaults.remove(defaultListKey);
        m_defaults.remove(defaultListTitleKey);
        Q_EMIT defaultListChanged();
    }
    refresh();
    return true;
}

void RemindersStore::restore(const Trashed &record)
{
    if (record.kept.content.isEmpty()) {
        // Kept without its item (by an older version): a new task like it.
        if (m_restoring.contains(record.id))
            return; // on its way back
        // Into the list of its title once the lists are read (an add waits for that), else
        // where a new task goes.
        const std::optional<QString> list = record.listName.isEmpty() ? std::nullopt : std::optional(record.listName);
        setRestoreNote(std::nullopt);
        // The record stays until the task has landed.
        m_restoring.insert(record.id);
        const auto notWritten = [self = QPointer<RemindersStore>(this), record] {
            Log::write(QStringLiteral("\u201C%1\u201D was not restored: it could not be added").arg(record.title));
            self->setRestoreNote(RestoreNote{RestoreNote::Kind::notWritten,
                                             record.id,
                                             record.title,
                                             record.listName.isEmpty() ? self->defaultListTitle() : record.listName,
                                             {}});
        };
        const bool taken = addReminder(record.title, list, record.due,
                                       [self = QPointer<RemindersStore>(this), record, notWritten](bool landed) {
                                           if (!self)
                                               return;
                                           self->m_restoring.remove(record.id);
                                           if (landed)
                                               self->m_bin.drop(record.id);
                                           else
                                               notWritten();
                                       });
        if (!taken) {
            m_restoring.remove(record.id);
            notWritten();
        }
        return;
    }
    if (m_restoring.contains(record.id))
        return; // on its way back, or waiting for its list
    setRestoreNote(std::nullopt);
    // The record stays until the item is back: a write that never lands loses nothing.
    m_restoring.insert(record.id);
    restoreKept(record, true);
}

void RemindersStore::restoreKept(const Trashed &wanted, bool asked)
{
    // The record as the trash has it now (its list may have been deleted while it waited).
    const auto current = std::find_if(m_bin.records().cbegin(), m_bin.records().cend(),
                                      [&wanted](const Trashed &t) { return t.id == wanted.id; });
    if (current == m_bin.records().cend()) {
        m_restoring.remove(wanted.id); // deleted for good while it waited
        return;
    }
    const Trashed record = *current;
    if (!m_listsRead) {
        m_restoresWaiting.append(record);
        return;
    }
    const auto own = std::find_if(m_sourceLists.cbegin(), m_sourceLists.cend(),
                                  [&record](const ReminderList &list) { return list.id == record.kept.listId; });
    // Its list unseen is no list deleted: written elsewhere, the task would be in two lists once
    // the list is back. It waits, and the trash keeps its mark meanwhile.
    if (own == m_sourceLists.cend() && !record.kept.listId.isEmpty()) {
        m_restoresWaiting.append(record);
        if (asked) {
            Log::write(QStringLiteral("%1 waits for its list to be read before it is restored").arg(record.kept.id()));
            setRestoreNote(
                RestoreNote{RestoreNote::Kind::waitingForList, record.id, record.title, record.listName, {}});
        }
        return;
    }
    // Its own list; once the user deleted it in Halyn, one of its list's title, else where a new
    // task goes.
    std::optional<ReminderList> chosen;
    if (own != m_sourceLists.cend()) {
        chosen = *own;
    } else {
        for (const ReminderList &list : std::as_const(m_sourceLists)) {
            if (list.writable && list.title == record.listName) {
                chosen = list;
                break;
            }
        }
    }
    // The default, where it goes now, merely unseen (a late mount): it waits for that list as for
    // its own.
    if (!chosen && defaultListMissing()) {
        m_restoresWaiting.append(record);
        if (asked) {
            Log::write(QStringLiteral("%1 waits for the default list %2 to be read before it is restored")
                           .arg(record.kept.id(), *keptDefaultList()));
            setRestoreNote(
                RestoreNote{RestoreNote::Kind::waitingForList, record.id, record.title, defaultListTitle(), {}});
        }
        return;
    }
    const std::optional<ReminderList> refusing = chosen ? chosen : defaultList();
    const std::optional<QString> listId = targetList(chosen);
    if (!listId) {
        m_restoring.remove(record.id);
        if (refusing && !refusing->writable) {
            Log::write(
                QStringLiteral("%1 was not restored: the list %2 is read-only").arg(record.kept.id(), refusing->id));
            setRestoreNote(RestoreNote{RestoreNote::Kind::readOnlyList, record.id, record.title, refusing->title, {}});
        } else {
            Log::write(QStringLiteral("%1 was not restored: no list could be made for it").arg(record.kept.id()));
            setRestoreNote(RestoreNote{RestoreNote::Kind::notWritten, record.id, record.title, firstListName, {}});
        }
        refresh();
        return;
    }
    m_bin.readyToRestore(record, [self = QPointer<RemindersStore>(this), record, to = *listId](bool go) {
        if (!self)
            return;
        if (go) {
            self->writeBack(record, to);
            return;
        }
        self->m_restoring.remove(record.id);
        Log::write(QStringLiteral("%1 was not restored: the trash could not be saved").arg(record.kept.id()));
        self->setRestoreNote(
            RestoreNote{RestoreNote::Kind::trashNotSaved, record.id, record.title, {}, self->m_defaults.filePath()});
    });
}

void RemindersStore::writeBack(const Trashed &record, const QString &listId)
{
    QString listTitle = record.listName;
    for (const ReminderList &list : std::as_const(m_sourceLists)) {
        if (list.id == listId)
            listTitle = list.title;
    }
    m_source.restore(
        record.kept, listId,
        [self = QPointer<RemindersStore>(this), record, listTitle](ReminderSource::Restored restored) {
            if (!self)
                return;
            self->m_restoring.remove(record.id);
            using Restored = ReminderSource::Restored;
            const auto &note = self->m_restoreNote;
            if (note && note->recordId == record.id && note->kind == RestoreNote::Kind::waitingForList)
                self->setRestoreNote(std::nullopt); // it waited, and is back now
            // A list holding the task already keeps its copy: a second file of the
            // same UID would stop the list's sync.
            if (restored == Restored::alreadyInList) {
                Log::write(QStringLiteral("%1 is in its list already; its trash record goes").arg(record.kept.id()));
                self->setRestoreNote(
                    RestoreNote{RestoreNote::Kind::alreadyInList, record.id, record.title, listTitle, {}});
            }
            if (restored == Restored::back || restored == Restored::alreadyInList) {
                self->m_bin.drop(record.id);
            } else if (restored == Restored::failed) {
                Log::write(
                    QStringLiteral("%1 was not restored: it could not be written into its list").arg(record.kept.id()));
                self->setRestoreNote(
                    RestoreNote{RestoreNote::Kind::notWritten, record.id, record.title, listTitle, {}});
            } else if (restored == Restored::unknown) {
                // A file of the list did not read: whether it holds the task is unknown, and a
                // second file of one task would stop the list's sync. The source logged why.
                self->setRestoreNote(
                    RestoreNote{RestoreNote::Kind::listUnreadable, record.id, record.title, listTitle, {}});
            }
            self->refresh();
        });
}

// Trash

void RemindersStore::archive(const Removal &removal)
{
    if (removal.trashed.isEmpty())
        return;
    QList<Reminder> next = m_reminders;
    next.removeIf([&removal](const Reminder &r) { return removal.removed.contains(r.id); });
    setReminders(std::move(next));
    m_bin.keep(removal.trashed);
}

void RemindersStore::setRestoreNote(std::optional<RestoreNote> note)
{
    if (note == m_restoreNote)
        return;
    m_restoreNote = std::move(note);
    Q_EMIT restoreNoteChanged();
}

void RemindersStore::forgetRestore(const QString &recordId)
{
    // A Restore waiting for its list waits no more.
    if (m_restoresWaiting.removeIf([&recordId](const Trashed &t) { return t.id == recordId; }) > 0)
        m_restoring.remove(recordId);
}

void RemindersStore::emptyTrash()
{
    setRestoreNote(std::nullopt);
    for (const Trashed &record : m_bin.records())
        forgetRestore(record.id);
    m_bin.clear();
}

void RemindersStore::deleteForever(const Trashed &record)
{
    setRestoreNote(std::nullopt);
    forgetRestore(record.id);
    m_bin.drop(record.id);
}

// Manual order

void RemindersStore::loadOrder()
{
    const QStringList order = m_defaults.stringListValue(orderKey).value_or(QStringList());
    if (order == m_manualOrder)
        return;
    m_manualOrder = order;
    Q_EMIT manualOrderChanged();
}

void RemindersStore::saveOrder()
{
    m_defaults.setStringList(orderKey, m_manualOrder);
    Q_EMIT manualOrderChanged();
}

void RemindersStore::moveToTop(const Reminder &reminder)
{
    m_manualOrder.removeAll(reminder.id);
    m_manualOrder.prepend(reminder.id);
    saveOrder();
}

QStringList RemindersStore::applyingMove(QStringList ids, const QString &dragged, const QString &over)
{
    const qsizetype from = ids.indexOf(dragged);
    const qsizetype to = ids.indexOf(over);
    if (from < 0 || to < 0 || from == to)
        return ids;
    ids.move(from, to);
    return ids;
}

void RemindersStore::move(const QString &draggedId, const QString &targetId)
{
    if (draggedId == targetId)
        return;
    const auto find = [this](const QString &id) {
        return std::find_if(m_reminders.cbegin(), m_reminders.cend(), [&id](const Reminder &r) { return r.id == id; });
    };
    const auto dragged = find(draggedId);
    if (dragged == m_reminders.cend() || dragged->completed)
        return;
    const auto target = find(targetId);
    if (target == m_reminders.cend() || target->completed || target->listName != dragged->listName)
        return;
    QList<Reminder> inList;
    for (const Reminder &r : m_reminders) {
        if (!r.completed && r.listName == dragged->listName)
            inList.append(r);
    }
    QStringList visible;
    for (const Reminder &r : displayOrder(inList, m_manualOrder))
        visible.append(r.id);
    const QStringList moved = applyingMove(visible, draggedId, targetId);
    if (moved == visible)
        return;
    QStringList next = moved;
    for (const QString &id : std::as_const(m_manualOrder)) {
        if (!moved.contains(id))
            next.append(id);
    }
    m_manualOrder = next;
    saveOrder();
}

void RemindersStore::pruneOrder()
{
    if (m_reminders.isEmpty())
        return; // an empty fetch never wipes the order
    QSet<QString> present;
    for (const Reminder &r : m_reminders)
        present.insert(r.id);
    QStringList kept;
    for (const QString &id : std::as_const(m_manualOrder)) {
        if (present.contains(id))
            kept.append(id);
    }
    if (kept == m_manualOrder)
        return;
    m_manualOrder = kept;
    saveOrder();
}
