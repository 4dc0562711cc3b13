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
    QString added; // the newest reminder that was not there before, incomplete
    for (const ReminderItem &item : snapshot.items) {
        ids.insert(item.id);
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
    // Last: what a list's return finishes stays hidden in this snapshot, read before it went.
    m_bin.listsSeen(m_sourceLists);
    m_listsRead = true;
    for (const Trashed &record : std::exchange(m_restoresWaiting, {}))
        restoreKept(record);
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

std::optional<ReminderList> RemindersStore::defaultList() const
{
    if (const std::optional<QString> kept = m_defaults.stringValue(defaultListKey)) {
        for (const ReminderList &list : m_sourceLists) {
            if (list.id == *kept)
                return list;
        }
    }
    for (const ReminderList &list : m_sourceLists) {
        if (list.title.compare(firstListName, Qt::CaseInsensitive) == 0)
            return list;
    }
    if (!m_sourceLists.isEmpty())
        return m_sourceLists.first();
    return std::nullopt;
}

QString RemindersStore::defaultListTitle() const
{
    const std::optional<ReminderList> list = defaultList();
    return list ? list->title : firstListName;
}

std::optional<QString> RemindersStore::targetList(std::optional<ReminderList> chosen)
{
    if (!chosen)
        chosen = defaultList();
    if (chosen)
        return chosen->writable ? std::optional(chosen->id) : std::nullopt;
    // One list made however many tasks come before it shows.
    if (!m_listBeingMade)
        m_listBeingMade = m_source.createList(firstListName);
    return m_listBeingMade;
}

bool RemindersStore::addReminder(const QString &title, const std::optional<QString> &list,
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
    if (!listId || !m_source.add(*listId, title, due, std::move(landed)))
        return false;
    if (!chosen)
        keepDefaultList(*listId);
    m_addAwaited = true;
    refresh();
    return true;
}

void RemindersStore::chooseDefaultList(const QString &title)
{
    for (const ReminderList &list : std::as_const(m_sourceLists)) {
        if (list.title == title) {
            keepDefaultList(list.id);
            return;
        }
    }
}

void RemindersStore::keepDefaultList(const QString &id)
{
    if (m_defaults.stringValue(defaultListKey) == id)
        return;
    m_defaults.setString(defaultListKey, id);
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
    int overRoom = 0; // read, but larger than the room the trash had left
    int tooLarge = 0; // larger than the trash keeps of one item
};

void RemindersStore::removeAndArchive(const QList<Reminder> &items, Action action)
{
    if (std::exchange(m_leftInPlace, std::nullopt))
        Q_EMIT leftInPlaceChanged();
    setAlreadyInList(std::nullopt);
    auto removal = std::make_shared<Removal>();
    removal->action = action;
    // A task already on its way out is not asked again (its file would read as gone).
    for (const Reminder &r : items) {
        if (!m_removing.contains(r.id) && !m_bin.hides(r.id)) {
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
        if ((left.count > 0 || left.tooLarge > 0) && !m_quitting) {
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
    refresh();
    return true;
}

void RemindersStore::restore(const Trashed &record)
{
    if (record.kept.content.isEmpty()) {
        // Kept without its item (by an older version): a new task like it.
        if (m_restoring.contains(record.id))
            return; // on its way back
        const std::optional<QString> list =
            m_lists.contains(record.listName) ? std::optional(record.listName) : std::nullopt;
        // The record stays until the task has landed.
        m_restoring.insert(record.id);
        const bool taken =
            addReminder(record.title, list, record.due, [self = QPointer<RemindersStore>(this), record](bool landed) {
                if (!self)
                    return;
                self->m_restoring.remove(record.id);
                if (landed)
                    self->m_bin.drop(record.id);
            });
        if (!taken)
            m_restoring.remove(record.id);
        return;
    }
    if (m_restoring.contains(record.id))
        return; // on its way back
    setAlreadyInList(std::nullopt);
    // The record stays until the item is back: a write that never lands loses nothing.
    m_restoring.insert(record.id);
    m_bin.readyToRestore(record, [self = QPointer<RemindersStore>(this), record](bool go) {
        if (!self)
            return;
        if (go) {
            self->restoreKept(record);
            return;
        }
        self->m_restoring.remove(record.id);
        Log::write(QStringLiteral("%1 was not restored: the trash could not be saved").arg(record.kept.id()));
    });
}

void RemindersStore::restoreKept(const Trashed &record)
{
    if (!m_listsRead) {
        m_restoresWaiting.append(record);
        return;
    }
    // Its own list where it still takes tasks, else one of its list's title.
    const auto writable = [this](const auto &matches) -> std::optional<ReminderList> {
        for (const ReminderList &list : m_sourceLists) {
            if (list.writable && matches(list))
                return list;
        }
        return std::nullopt;
    };
    std::optional<ReminderList> chosen =
        writable([&record](const ReminderList &list) { return list.id == record.kept.listId; });
    if (!chosen)
        chosen = writable([&record](const ReminderList &list) { return list.title == record.listName; });
    const std::optional<QString> listId = targetList(chosen);
    if (!listId) {
        m_restoring.remove(record.id);
        refresh();
        return;
    }
    m_source.restore(
        record.kept, *listId, [self = QPointer<RemindersStore>(this), record](ReminderSource::Restored restored) {
            if (!self)
                return;
            self->m_restoring.remove(record.id);
            // A list holding the task already keeps its copy: a second file of the
            // same UID would stop the list's sync.
            if (restored == ReminderSource::Restored::alreadyInList) {
                Log::write(QStringLiteral("%1 is in its list already; its trash record goes").arg(record.kept.id()));
                self->setAlreadyInList(record.title);
            }
            if (restored == ReminderSource::Restored::back || restored == ReminderSource::Restored::alreadyInList)
                self->m_bin.drop(record.id);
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

void RemindersStore::setAlreadyInList(std::optional<QString> title)
{
    if (title == m_alreadyInList)
        return;
    m_alreadyInList = std::move(title);
    Q_EMIT alreadyInListChanged();
}

void RemindersStore::emptyTrash()
{
    setAlreadyInList(std::nullopt);
    m_bin.clear();
}

void RemindersStore::deleteForever(const Trashed &record)
{
    setAlreadyInList(std::nullopt);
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
