/*
 * Turns the trash's records into JSON bytes and back, and cuts the list to its limits. The
 * functions hold no state: encode writes what it is given without cutting it, while decode checks
 * each record and passes the result through bounded. Optional members that are empty or unset are
 * left out on writing, and their absence reads back as the same empty value. One bad record makes
 * decode refuse the whole list.
 */
#include "TaskTrash.h"

#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
const QLatin1String idKey("id");
const QLatin1String titleKey("title");
const QLatin1String listNameKey("listName");
const QLatin1String dueKey("due");
const QLatin1String listKey("list");
const QLatin1String nameKey("name");
const QLatin1String itemKey("item");
const QLatin1String removingKey("removing");

std::optional<QList<TrashedTask>> refused(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

// An optional string member: absent reads as "", another type as nothing.
std::optional<QString> optionalString(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return QString();
    return JsonCoding::decodeString(value);
}
}

namespace TaskTrash {

// Relies on the newest-first order: what it keeps is a prefix, so the first record that breaks a
// limit drops every older one too, even a small one that would still fit. Eight items of 128 KiB
// make exactly 1 MiB and stay; a ninth with any content goes.
QList<TrashedTask> bounded(QList<TrashedTask> trash)
{
    qsizetype kept = 0;
    qsizetype text = 0;
    for (const TrashedTask &t : std::as_const(trash)) {
        text += t.kept.content.size();
        if (kept == countLimit || text > textLimit)
            break;
        ++kept;
    }
    trash.resize(kept);
    return trash;
}

QByteArray encode(const QList<TrashedTask> &trash)
{
    QJsonArray array;
    for (const TrashedTask &t : trash) {
        QJsonObject object{{idKey, t.id}, {titleKey, t.title}, {listNameKey, t.listName}};
        JsonCoding::insertOptional(object, dueKey, t.due);
        if (!t.kept.listId.isEmpty())
            object.insert(listKey, t.kept.listId);
        if (!t.kept.name.isEmpty())
            object.insert(nameKey, t.kept.name);
        if (!t.kept.content.isEmpty())
            object.insert(itemKey, QString::fromLatin1(t.kept.content.toBase64()));
        // Written only when set, so an unmarked record has no such key and decode reads it as
        // false.
        if (t.removing)
            object.insert(removingKey, true);
        array.append(object);
    }
    return JsonCoding::toBytes(array);
}

std::optional<QList<TrashedTask>> decode(const QByteArray &bytes, QString *why)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refused(why, error.errorString());
    if (!document.isArray())
        return refused(why, QStringLiteral("not a list"));
    QList<TrashedTask> trash;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return refused(why, QStringLiteral("a record is not an object"));
        const QJsonObject object = value.toObject();
        const auto id = JsonCoding::decodeString(object.value(idKey));
        const auto title = JsonCoding::decodeString(object.value(titleKey));
        const auto listName = JsonCoding::decodeString(object.value(listNameKey));
        if (!id || !title || !listName)
            return refused(why, QStringLiteral("a record lacks its id, title or list"));
        TrashedTask task{*id, *title, *listName, std::nullopt, {}};
        const QJsonValue due = object.value(dueKey);
        // A null due date counts as none, like an absent one; any other value has to decode as a
        // date.
        if (!due.isUndefined() && !due.isNull()) {
            task.due = JsonCoding::decodeDate(due);
            if (!task.due)
                return refused(why, QStringLiteral("a due date is not a date"));
        }
        const auto list = optionalString(object, listKey);
        const auto name = optionalString(object, nameKey);
        const auto item = optionalString(object, itemKey);
        if (!list || !name || !item)
            return refused(why, QStringLiteral("a record's list, name or item is not text"));
        // Four Base64 characters hold three bytes: a longer text is not decoded at all.
        const QString tooLarge = QStringLiteral("an item is over %1 bytes").arg(itemLimit);
        // The division rounds up to whole groups of four: 131072 bytes allow 43691 groups, or
        // 174764 characters.
        if (item->size() > (itemLimit + 2) / 3 * 4)
            return refused(why, tooLarge);
        const auto content = QByteArray::fromBase64Encoding(item->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!content)
            return refused(why, QStringLiteral("an item is not Base64"));
        // Still needed after the check on the text's length: 174764 characters without padding
        // decode to 131073 bytes, one over itemLimit.
        if (content.decoded.size() > itemLimit)
            return refused(why, tooLarge);
        task.kept = {*list, *name, content.decoded};
        const QJsonValue removing = object.value(removingKey);
        // Checked by type because toBool would quietly turn a wrong type into false and lose the
        // mark.
        if (!removing.isUndefined() && !removing.isBool())
            return refused(why, QStringLiteral("a record's removal mark is not true or false"));
        task.removing = removing.toBool(false);
        trash.append(std::move(task));
    }
    return bounded(std::move(trash));
}

}
