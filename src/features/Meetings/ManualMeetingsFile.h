#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// A meeting the user added by hand.
struct ManualMeeting {
    QUuid id;
    QString title;
    QDateTime start;
    qint64 durationMinutes = 0;
    std::optional<QString> link; // never empty once added or edited
    bool operator==(const ManualMeeting &) const = default;
};

// meetings.json: an array of {"id", "title", "start", "durationMinutes", "link"}, keys in that
// order, "link" left out when there is none. One bad record makes the whole file unreadable.
namespace ManualMeetingsFile {
// Far beyond any meeting (about 190 years), and small enough that its seconds fit everywhere.
inline constexpr qint64 maxDurationMinutes = 100'000'000;

QByteArray encode(const QList<ManualMeeting> &meetings);
// Nothing when the text is not such an array; a stored length beyond maxDurationMinutes (or
// below its negative) is clamped to it.
std::optional<QList<ManualMeeting>> decode(const QByteArray &bytes);
// The end of a meeting: its start plus its clamped length.
QDateTime end(const ManualMeeting &meeting);
}
