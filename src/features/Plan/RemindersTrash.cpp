#include "RemindersTrash.h"

#include "Clock.h"
#include "Log.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <utility>

const QString RemindersTrash::key = QStringLiteral("taskTrash");

RemindersTrash::RemindersTrash(ReminderSource &source, UserDefaults &defaults, const Clock &clock, QObject *parent)
    : QObject(parent), m_source(source), m_defaults(defaults), m_clock(clock)
{}

void RemindersTrash::load()
{
    if (m_defaults.contains(key)) {
        const std::optional<QByteArray> bytes = m_defaults.dataValue(key);
        QString why = QStringLiteral("not data");
        const auto decoded = bytes ? TaskTrash::decode(*bytes, &why) : std::nullopt;
        if (!decoded) {
            if (!m_unreadable)
                Log::write(QStringLiteral("%1 in %2 is unreadable (%3); the trash shows empty")
                               .arg(key, m_defaults.filePath(), why));
            // A value of another type is kept as its JSON text.
            const QJsonValue value = m_defaults.value(key);
            m_unreadable = bytes              ? *bytes
                           : value.isString() ? value.toString().toUtf8()
                                              : QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        } else if (*decoded != m_records) {
            setRecords(*decoded);
        }
    }
    if (std::exchange(m_loaded, true))
        return;
    for (const TrashedTask &record : std::as_const(m_records)) {
        if (record.removing && !record.kept.content.isEmpty()) {
            m_leaving.insert(record.kept.id()); // not shown meanwhile, so no removal takes it again
            m_toFinish.append(record.id);
        }
    }
    finishNext();
}

void RemindersTrash::setRecords(QList<TrashedTask> records)
{
    m_records = std::move(records);
    Q_EMIT changed();
}

void RemindersTrash::save()
{
    if (m_unreadable)
        m_defaults.setAside(key, *std::exchange(m_unreadable, std::nullopt), m_clock.now());
    m_defaults.setData(key, TaskTrash::encode(m_records));
}

void RemindersTrash::keep(const QList<TrashedTask> &records)
{
    if (records.isEmpty())
        return;
    QList<TrashedTask> marked = records;
    for (TrashedTask &record : marked)
        record.removing = !record.kept.content.isEmpty();
    setRecords(TaskTrash::bounded(marked + m_records));
    save();
    // The items go only once their records are on disk: one save for the whole removal.
    for (const TrashedTask &record : std::as_const(marked)) {
        if (record.removing) {
            m_leaving.insert(record.kept.id());
            m_releasing.insert(record.id);
        }
    }
    m_defaults.whenSaved([self = QPointer<RemindersTrash>(this), marked](bool onDisk) {
        if (self)
            self->release(marked, onDisk);
    });
}

void RemindersTrash::release(const QList<TrashedTask> &records, bool onDisk)
{
    QSet<QString> stay;
    for (const TrashedTask &record : records) {
        if (!m_releasing.remove(record.id))
            continue; // restored meanwhile, or gone already when read
        // Deleted for good meanwhile: nothing is to keep it, and it goes all the same.
        if ((onDisk && marked(record.id)) || m_forgotten.contains(record.id)) {
            if (!m_quitting) // else its mark finishes it at the next start
                discard(record);
            continue;
        }
        m_leaving.remove(record.kept.id());
        stay.insert(record.id);
    }
    if (stay.isEmpty())
        return;
    // Their records could not be kept: the tasks show where they are, as a failed removal does.
    Log::write(
        QStringLiteral("%1 removed tasks stay in their lists: the trash did not keep them on disk").arg(stay.size()));
    const qsizetype before = m_records.size();
    m_records.removeIf([&stay](const TrashedTask &t) { return stay.contains(t.id); });
    if (m_records.size() != before) {
        Q_EMIT changed();
        save();
    }
    Q_EMIT itemsShown();
}

void RemindersTrash::discard(const TrashedTask &record)
{
    m_discarding.insert(record.id);
    m_source.discard(record.kept, [self = QPointer<RemindersTrash>(this), record](ReminderSource::Discarded verdict) {
        if (!self)
            return;
        self->m_discarding.remove(record.id);
        self->judged(record, verdict);
    });
}

void RemindersTrash::finishNext()
{
    while (!m_finishing && !m_quitting && !m_toFinish.isEmpty()) {
        const QString id = m_toFinish.takeFirst();
        const TrashedTask *found = marked(id);
        if (!found && m_forgotten.contains(id))
            found = &*m_forgotten.constFind(id);
        if (!found)
            continue; // restored, dropped or finished meanwhile
        const TrashedTask record = *found;
        m_finishing = true;
        m_discarding.insert(id);
        m_source.discard(record.kept,
                         [self = QPointer<RemindersTrash>(this), record](ReminderSource::Discarded verdict) {
                             if (!self)
                                 return;
                             self->m_finishing = false;
                             self->m_discarding.remove(record.id);
                             self->judged(record, verdict);
                             self->finishNext();
                         });
    }
}

void RemindersTrash::judged(const TrashedTask &record, ReminderSource::Discarded verdict)
{
    using Discarded = ReminderSource::Discarded;
    const bool forgotten = m_forgotten.remove(record.id) > 0;
    switch (verdict) {
    case Discarded::gone:
        m_leaving.remove(record.kept.id());
        unmark(record.id);
        return;
    case Discarded::elsewhere: // the record's item is in the trash alone now
        unmark(record.id);
        show(record);
        return;
    case Discarded::stays: // the list's copy is the task now
        if (marked(record.id)) {
            m_records.removeIf([&record](const TrashedTask &t) { return t.id == record.id; });
            Q_EMIT changed();
            save();
        }
        show(record);
        return;
    case Discarded::unknown:
    case Discarded::listMissing:
        if (forgotten) {
            // No record keeps it any more, and no later start would finish it: it shows.
            Log::write(QStringLiteral("%1, deleted for good, stays in its list: its file could not be judged")
                           .arg(record.kept.id()));
            show(record);
            return;
        }
        // Marked still: tried again at the next start, or once its list was missing and is back.
        if (marked(record.id))
            m_waiting.insert(record.id, verdict == Discarded::listMissing);
        return;
    }
}

void RemindersTrash::listsSeen(const QList<ReminderList> &lists)
{
    QSet<QString> ids;
    for (const ReminderList &list : lists)
        ids.insert(list.id);
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        const TrashedTask *record = marked(it.key());
        if (!record) {
            it = m_waiting.erase(it);
        } else if (!ids.contains(record->kept.listId)) {
            it.value() = true;
            ++it;
        } else if (it.value()) {
            m_toFinish.append(it.key());
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    finishNext();
}

void RemindersTrash::readyToRestore(const TrashedTask &record, std::function<void(bool go)> go)
{
    // Its file has not gone yet, or may still be there: it stays (and is put back, should it be gone).
    m_releasing.remove(record.id);
    m_toFinish.removeAll(record.id);
    m_waiting.remove(record.id);
    if (!marked(record.id)) {
        m_leaving.remove(record.kept.id());
        go(true);
        return;
    }
    unmark(record.id);
    // Hidden until its unmarked record is on disk: a read meanwhile would show a task that a
    // failed save hides again.
    m_defaults.whenSaved([self = QPointer<RemindersTrash>(this), record, go = std::move(go)](bool onDisk) {
        // The disk keeps it marked: so does the trash, or a second Restore would write it back
        // for the next start to take again.
        if (self && onDisk)
            self->m_leaving.remove(record.kept.id());
        else if (self && !self->markAgain(record))
            self->show(record); // deleted for good meanwhile: no task stays hidden without a record
        go(onDisk);
    });
}

bool RemindersTrash::markAgain(const TrashedTask &record)
{
    for (TrashedTask &kept : m_records) {
        if (kept.id != record.id || kept.removing || kept.kept.content.isEmpty())
            continue;
        kept.removing = true;
        save();
        // Hidden again, as before the Restore: finished at the next start or the list's return.
        m_leaving.insert(kept.kept.id());
        m_waiting.insert(kept.id, false);
        Q_EMIT changed();
        Q_EMIT itemsShown();
        return true;
    }
    return false;
}

void RemindersTrash::listDeleted(const QString &listId)
{
    bool changedAny = false;
    for (TrashedTask &record : m_records) {
        if (record.kept.listId != listId || record.kept.content.isEmpty())
            continue;
        // Nothing revives a deleted list: no list id says so, and Restore takes another list.
        m_leaving.remove(record.kept.id());
        m_releasing.remove(record.id);
        m_toFinish.removeAll(record.id);
        m_waiting.remove(record.id);
        record.kept.listId.clear();
        record.removing = false;
        changedAny = true;
    }
    if (!changedAny)
        return;
    Q_EMIT changed();
    save();
}

void RemindersTrash::drop(const QString &recordId)
{
    const auto found = std::find_if(m_records.cbegin(), m_records.cend(),
                                    [&recordId](const TrashedTask &t) { return t.id == recordId; });
    if (found == m_records.cend())
        return;
    const TrashedTask record = *found;
    m_records.erase(found);
    Q_EMIT changed();
    save();
    if (forgotten(record))
        Q_EMIT itemsShown();
    finishNext();
}

bool RemindersTrash::forgotten(const TrashedTask &record)
{
    if (!record.removing)
        return false;
    // A removal under way goes on without its record: its file goes while byte for byte as kept.
    if (m_releasing.contains(record.id) || m_discarding.contains(record.id) || m_toFinish.contains(record.id)) {
        m_forgotten.insert(record.id, record);
        return false;
    }
    // One that found no verdict yet is tried once more now, as no later start can.
    if (m_waiting.remove(record.id)) {
        m_forgotten.insert(record.id, record);
        m_toFinish.append(record.id);
        return false;
    }
    // Nothing is under way for it (the quit came): it shows, never hidden without a record.
    return m_leaving.remove(record.kept.id());
}

void RemindersTrash::clear()
{
    const QList<TrashedTask> records = std::exchange(m_records, {});
    Q_EMIT changed();
    save();
    bool shown = false;
    for (const TrashedTask &record : records)
        shown = forgotten(record) || shown;
    if (shown)
        Q_EMIT itemsShown();
    finishNext();
}

const TrashedTask *RemindersTrash::marked(const QString &recordId) const
{
    const auto found = std::find_if(m_records.cbegin(), m_records.cend(),
                                    [&recordId](const TrashedTask &t) { return t.id == recordId; });
    return found != m_records.cend() && found->removing ? &*found : nullptr;
}

void RemindersTrash::unmark(const QString &recordId)
{
    for (TrashedTask &record : m_records) {
        if (record.id == recordId && std::exchange(record.removing, false)) {
            save();
            return;
        }
    }
}

void RemindersTrash::show(const TrashedTask &record)
{
    m_leaving.remove(record.kept.id());
    Q_EMIT itemsShown();
}
