#pragma once

#include "ReminderSource.h"
#include "TaskTrash.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class Clock;
class UserDefaults;

// The tasks' trash: its records in the user defaults ("taskTrash", newest first), and the
// removals whose files have yet to go. A removal saves its records marked "removing" before any
// file goes, and a record's mark is cleared (saved) once its file is gone; so a start, or a list
// coming back, finishes only what a crash, the quit or an unreadable list cut short: the file goes
// when it was read and is byte for byte the record's; one changed since stays and its record
// leaves; a read that fails says nothing (the mark waits for the next start, or for the list to
// come back). An unmarked record (a finished removal, an older version's) is never acted on.
// Items still in the source that the trash holds are hidden from the list until they go; a
// record deleted for good whose removal is under way lets its file go all the same, and an item
// whose file cannot be judged then shows again: no item is hidden without a record.
// Main thread only.
class RemindersTrash : public QObject {
    Q_OBJECT
public:
    static const QString key;

    RemindersTrash(ReminderSource &source, UserDefaults &defaults, const Clock &clock, QObject *parent = nullptr);

    const QList<TrashedTask> &records() const { return m_records; }
    // An item of the source that is in the trash already (its file still to go).
    bool hides(const QString &itemId) const { return m_leaving.contains(itemId); }

    // Reads the stored records (again at each call). A stored value it cannot read shows empty
    // and is kept as "taskTrash.unreadable-<time>" before the first save. The first time, the
    // marked records' removals are finished, one after another.
    void load();
    // The records of one removal, on top and marked; each item goes once they are on disk. Those
    // whose records could not be saved leave the trash and show again (said in the log).
    void keep(const QList<TrashedTask> &records);
    // The lists of a new read of the source: a marked record waiting for its list is finished
    // when the list comes back.
    void listsSeen(const QList<ReminderList> &lists);
    // Before Restore writes the record's item back: its mark off and on disk, so no start can
    // take the item again; `go` is told whether it may be written (maybe at once). A mark whose
    // clearing could not be saved is marked again, as the disk has it, and its item stays hidden.
    void readyToRestore(const TrashedTask &record, std::function<void(bool go)> go);
    // The user deleted the list in Halyn: its records come back into another list (RemindersStore::restore).
    // A removal under way there has nothing left to finish: its file went with the list.
    void listDeleted(const QString &listId);
    // Deleted for good (Delete forever, Empty trash): a removal still under way goes on without its
    // record, its file going while byte for byte as kept; one that cannot be judged in this run
    // shows its task again, never hidden without a record.
    void drop(const QString &recordId);
    void clear();
    // At quit: no file is let go any more; marked records finish at the next start.
    void quit() { m_quitting = true; }

Q_SIGNALS:
    void changed();
    // What the trash hides changed: an item is back in the list (its removal failed, it changed
    // since, or its record went without a verdict), or hidden again (a Restore that was not saved).
    void itemsShown();

private:
    void save();
    void setRecords(QList<TrashedTask> records);
    // After the save of a removal's records landed (or failed).
    void release(const QList<TrashedTask> &records, bool onDisk);
    void discard(const TrashedTask &record);
    void judged(const TrashedTask &record, ReminderSource::Discarded verdict);
    void finishNext();
    const TrashedTask *marked(const QString &recordId) const;
    void unmark(const QString &recordId);
    void show(const TrashedTask &record);
    // A record deleted for good: whether its item, hidden, shows again.
    bool forgotten(const TrashedTask &record);
    // A Restore that could not record itself: the record marked again; false when it is gone.
    bool markAgain(const TrashedTask &record);

    ReminderSource &m_source;
    UserDefaults &m_defaults;
    const Clock &m_clock;
    QList<TrashedTask> m_records;
    // The stored value as it was when it could not be read, until it is set aside.
    std::optional<QByteArray> m_unreadable;
    bool m_loaded = false;
    bool m_quitting = false;
    // Items in the trash still in the source, until they go (not shown).
    QSet<QString> m_leaving;
    // Records of a removal waiting for their save to land.
    QSet<QString> m_releasing;
    // Records deleted for good whose removal is still under way, by id: their files go all the
    // same (while byte for byte as kept); not kept on disk, so a quit before leaves the task shown.
    QHash<QString, TrashedTask> m_forgotten;
    // Marked records to finish, one at a time, so no job on one file stands in for another's.
    QStringList m_toFinish;
    bool m_finishing = false;
    // Records whose item's discard is on its way.
    QSet<QString> m_discarding;
    // Marked records with no verdict, by id: whether their list has been missing from a read
    // since, so its return retries them.
    QHash<QString, bool> m_waiting;
};
