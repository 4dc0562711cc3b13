#pragma once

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

struct ReminderSnapshot {
    QList<ReminderList> lists; // in the source's list order
    QList<ReminderItem> items; // every reminder of every list, in the order they were made
};

// The system's reminders database as the reminders store uses it. Operations run on the main
// thread and answer at once (what they write may land later, off the main thread); fetch()
// reads in the background and answers on the main thread.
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

    // Adds an incomplete reminder; due dates are kept to the minute. True when saved.
    virtual bool add(const QString &listId, const QString &title, const std::optional<QDateTime> &due) = 0;
    // Flips the reminder's completion; the new state, or nothing when it is unknown or the
    // change could not be saved (the old state then stands).
    virtual std::optional<bool> toggle(const QString &id) = 0;
    // True when the reminder is gone afterwards.
    virtual bool remove(const QString &id) = 0;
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
