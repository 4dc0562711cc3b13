#pragma once

#include "ReminderSource.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One task in the trash: what the trash shows, and the whole item as it was, so Restore puts
// back the same item (its UID, every property and parameter as written).
struct TrashedTask {
    QString id; // the record's own UUID, not the reminder's id
    QString title;
    QString listName;
    std::optional<QDateTime> due;
    // No content in records kept before whole items were, and for an item gone before it could
    // be kept: those come back as a new task of that title, list and due date.
    KeptReminder kept;
    // Saved before the item's file goes and cleared once it is gone: only such a record may
    // let a file go when a start (or its list's return) finds its removal cut short.
    bool removing = false;
    bool operator==(const TrashedTask &) const = default;
};

// The tasks' trash as the user defaults keep it: a JSON array of records, newest first, each
// item's bytes as Base64. Kept apart from the store so it is tested and fuzzed apart from I/O.
namespace TaskTrash {
// At most countLimit records holding at most textLimit bytes of items together; beyond either
// the oldest go. An item is outside text: the trash keeps none over itemLimit (a task is a few
// hundred bytes, a few KiB with a long description).
inline constexpr int countLimit = 50;
inline constexpr qsizetype itemLimit = 128 * 1024;
inline constexpr qsizetype textLimit = 1024 * 1024;

// The newest records within both limits.
QList<TrashedTask> bounded(QList<TrashedTask> trash);
QByteArray encode(const QList<TrashedTask> &trash);
// Nothing when the text is no JSON array of records with "id", "title" and "listName" strings, or
// a record's "list", "name" or "item" is there but no string, its item no Base64 or over
// itemLimit, or its "removing" there but no boolean (`why` says which). Records without an item
// or a mark, as older versions wrote them, read (unmarked).
// What lies beyond the limits is dropped, as a save would drop it.
std::optional<QList<TrashedTask>> decode(const QByteArray &bytes, QString *why = nullptr);
}
