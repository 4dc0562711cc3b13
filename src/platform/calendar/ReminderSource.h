#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// One list of reminders as the source holds it.
struct ReminderList {
    QString id; // stable while the list exists
    QString title;
    QString color; // as stored ("#RRGGBB[AA]"), "" when the list has none
    bool writable = true;
    bool operator==(const ReminderList &) const = default;
};

// One reminder as the source holds it.
struct ReminderItem {
    QString id;
    QString title; // "" when it has none
    std::optional<QDateTime> due;
    bool completed = false;
    std::optional<QDateTime> completedAt;
    QString listId;
    bool operator==(const ReminderItem &) const = default;
};

// A reminder as it was when it was removed, so the same item can be put back.
struct KeptReminder {
    QString listId; // the list it was in
    QString name; // its name in that list (a vdir item's file name)
    QByteArray content; // the whole item as stored (a vdir item's file); "" when it was gone before it could be kept
    // The reminder's id while it was in that list.
    QString id() const { return listId + QLatin1Char('/') + name; }
    bool operator==(const KeptReminder &) const = default;
};

struct ReminderSnapshot {
    QList<ReminderList> lists; // in the source's list order
    QList<ReminderItem> items; // every reminder of every list, in the order they were made
};

// The system's reminders database as the reminders store uses it. Operations run on the main
// thread; most answer at once (what they write may land later, off the main thread); fetch(),
// remove() and restore() read in the background and answer on the main thread, and add() tells
// later whether its task landed.
class ReminderSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the reminders may be read and changed now; asks nobody.
    virtual bool checkAccess() = 0;
    // Reads every list and reminder; `done` runs later on the main thread, unless the source
    // is gone by then.
    virtual void fetch(std::function<void(ReminderSnapshot)> done) = 0;
    // Sends changed() whenever the database changes from now on (idempotent).
    virtual void startWatching() = 0;
    virtual bool isWatching() const = 0;

    // Adds an incomplete reminder; due dates are kept to the minute. False when refused at once;
    // true when on its way, and then `landed` is told on the main thread (maybe before add
    // returns) whether it got to disk. One that did not is given up, never written later, so the
    // user may add it again.
    virtual bool add(const QString &listId, const QString &title, const std::optional<QDateTime> &due,
                     std::function<void(bool landed)> landed = {}) = 0;
    // Flips the reminder's completion; the new state, or nothing when it is unknown or the
    // change could not be saved (the old state then stands).
    virtual std::optional<bool> toggle(const QString &id) = 0;
    // The first half of a removal: reads the reminder's whole item for the trash, leaving it in
    // place; `done` gets it on the main thread (maybe before remove returns). Nothing when it
    // cannot be removed (a read-only list) or read within `keepLimit` bytes (what cannot be kept
    // is not removed; then `tooLarge` is true). One gone already counts as removed, with no content.
    using Removed = std::function<void(std::optional<KeptReminder> kept, bool tooLarge)>;
    virtual void remove(const QString &id, qint64 keepLimit, Removed done) = 0;
    // What the second half of a removal found where the kept item was.
    enum class Discarded {
        gone, // the item went, or no file of that name was in its list
        elsewhere, // the name holds another task now (another UID, or a file too large to read)
        stays, // the same task, changed since it was kept, or its removal failed: it stays
        unknown, // not read (any failure but "no such file"), or not done at quit: no verdict
        listMissing, // its list is not there (not mounted yet, its link leading nowhere): no verdict
    };
    // The second half, once what keeps the item is on disk: the item goes while it is byte for
    // byte as kept. `done` is told on the main thread. One still waiting at quit may be left
    // undone (its record says it was under way).
    virtual void discard(const KeptReminder &kept, std::function<void(Discarded)> done) = 0;
    enum class Restored {
        back, // in the list now (or was already, as kept)
        failed, // refused, not written, or its list went before it landed
        alreadyInList, // the list holds the same task (its UID) changed since: nothing was written
        // Not written: a file of its list (or its old name) could not be read and may be the task;
        // the record stays for a later Restore.
        unknown,
    };
    // Puts a removed item back, as it was, into the list `listId`: under its old name where that
    // is free, else under a new one; never beside a file of the same task, nor while a file of the
    // list that may be it cannot be read. `done` is told on the main thread (maybe before restore
    // returns).
    virtual void restore(const KeptReminder &kept, const QString &listId, std::function<void(Restored)> done) = 0;
    // A new list titled `title`; its id.
    virtual std::optional<QString> createList(const QString &title) = 0;
    virtual bool deleteList(const QString &listId) = 0;
    // Where the reminders live: the folder the user is shown to see them.
    virtual QString folder() const = 0;
    // At quit: writes what is still pending; true when all of it is on disk.
    virtual bool flush() { return true; }

Q_SIGNALS:
    void changed();
};
