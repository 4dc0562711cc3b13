#pragma once

#include "ReminderSource.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

// One reminder file: a VCALENDAR holding one VTODO. Pure functions over the file's bytes, so
// the mapping can be tested and fuzzed apart from the disk.
namespace VTodoMapping {

enum class Verdict {
    Usable, // read and may be rewritten
    ReadOnly, // read, but libical reported errors in it: never rewritten
    Rejected, // no VTODO could be read
};

struct Reading {
    Verdict verdict = Verdict::Rejected;
    ReminderItem item; // id and listId left to the caller
    QDateTime created;
    QString uid; // "" when it has none
};

// SUMMARY ("" when absent); DUE as ICalTime reads it; completed = STATUS COMPLETED or
// CANCELLED, completed at COMPLETED, else LAST-MODIFIED, else `fileModified`; created at
// CREATED, else DTSTAMP, else `fileModified`.
Reading read(const QByteArray &bytes, const QDateTime &fileModified);

// The same file with its completion changed: ticking sets STATUS:COMPLETED, COMPLETED and
// PERCENT-COMPLETE:100 and keeps what an open task had of the three in X-HALYN-BEFORE-TICK;
// unticking gives that back while the completion is still that tick's, else sets
// STATUS:NEEDS-ACTION and drops the other two, and drops the record. DTSTAMP and LAST-MODIFIED
// become `now`; every other property and component stays. Nothing for a file that is not Usable.
std::optional<QByteArray> withCompletion(const QByteArray &bytes, bool completed, const QDateTime &now);

// The title as a new file keeps it: line breaks as line feeds, no other control characters, no
// spaces or tabs at either end.
QString storableTitle(const QString &title);

// A title as a log line shows it: one line (control characters and line breaks become spaces), at
// most 60 characters, cut between characters with an ellipsis.
QString loggedTitle(const QString &title);

// A new file for an incomplete reminder titled storableTitle(title); `due` is written floating,
// to the minute. Empty when libical was busy past the main thread's wait (then read() rejects
// and withCompletion() gives nothing too): the step fails, nothing is written.
QByteArray newTodo(const QString &uid, const QString &title, const std::optional<QDateTime> &due, const QDateTime &now);

}
