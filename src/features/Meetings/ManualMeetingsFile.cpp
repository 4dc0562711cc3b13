/*
 * Converts the list of manual meetings to JSON text and back, and works out when a meeting ends.
 * encode() writes lengths as they are, while decode() and end() clamp them, so a meeting built in
 * memory with a huge length still gets a bounded end.
 */
#include "ManualMeetingsFile.h"

#include "AtomicFile.h"
#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// One value's JSON text (QJsonObject would sort the keys, so objects are written by hand).
QByteArray valueText(const QJsonValue &value)
{
    // A QJsonDocument holds only an array or an object at its top, so the value is wrapped in an
    // array and the brackets are cut off again: ["Sync"] leaves "Sync" with its quotes and
    // escapes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// At the limit, 100,000,000 minutes times 60 is 6,000,000,000 seconds, so the multiplication in
// end() cannot overflow a qint64.
qint64 clamped(qint64 minutes)
{
    return std::clamp(minutes, -ManualMeetingsFile::maxDurationMinutes, ManualMeetingsFile::maxDurationMinutes);
}
}

QByteArray ManualMeetingsFile::encode(const QList<ManualMeeting> &meetings)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < meetings.size(); ++i) {
        const ManualMeeting &m = meetings[i];
        if (i > 0)
            out += ',';
        out += "{\"id\":" + valueText(JsonCoding::encode(m.id));
        out += ",\"title\":" + valueText(JsonCoding::encode(m.title));
        out += ",\"start\":" + valueText(JsonCoding::encode(m.start));
        out += ",\"durationMinutes\":" + valueText(JsonCoding::encode(m.durationMinutes));
        if (m.link)
            out += ",\"link\":" + valueText(JsonCoding::encode(*m.link));
        out += '}';
    }
    out += ']';
    return out;
}

std::optional<QList<ManualMeeting>> ManualMeetingsFile::decode(const QByteArray &bytes)
{
    const auto document = JsonStoreFile::decodeJson(bytes);
    if (!document || !document->isArray())
        return std::nullopt;
    QList<ManualMeeting> meetings;
    for (const QJsonValue &entry : document->array()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        const auto id = JsonCoding::decodeUuid(object.value(QLatin1String("id")));
        const auto title = JsonCoding::decodeString(object.value(QLatin1String("title")));
        const auto start = JsonCoding::decodeDate(object.value(QLatin1String("start")));
        const auto minutes = JsonCoding::decodeInt(object.value(QLatin1String("durationMinutes")));
        if (!id || !title || !start || !minutes)
            return std::nullopt;
        ManualMeeting meeting{*id, *title, *start, clamped(*minutes), std::nullopt};
        // A missing key means no link, but a key whose value does not decode as a string fails the
        // whole file.
        if (object.contains(QLatin1String("link"))) {
            const auto link = JsonCoding::decodeString(object.value(QLatin1String("link")));
            if (!link)
                return std::nullopt;
            meeting.link = *link;
        }
        meetings.append(meeting);
    }
    return meetings;
}

QDateTime ManualMeetingsFile::end(const ManualMeeting &meeting)
{
    // A negative length is allowed and puts the end before the start: -30 ends half an hour
    // earlier.
    return meeting.start.addSecs(clamped(meeting.durationMinutes) * 60);
}
