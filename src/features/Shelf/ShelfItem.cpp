/*
 * Turns the shelf's entries into JSON and back. Encoding writes the list in the order given;
 * decoding keeps that order and judges each element alone through decodeItem, so one damaged entry
 * costs only itself. The key constants serve both directions, and changing one makes entries
 * already saved unreadable.
 */
#include "ShelfItem.h"

#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kId = QStringLiteral("id");
const QString kPath = QStringLiteral("path");
const QString kAddedAt = QStringLiteral("addedAt");
const QString kIsScreenshot = QStringLiteral("isScreenshot");

std::optional<ShelfItem> decodeItem(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = JsonCoding::decodeUuid(o.value(kId));
    const auto path = JsonCoding::decodeString(o.value(kPath));
    const auto addedAt = JsonCoding::decodeDate(o.value(kAddedAt));
    const auto isScreenshot = JsonCoding::decodeBool(o.value(kIsScreenshot));
    // The shelf writes absolute paths; anything else (or a NUL, which no file name holds)
    // names no file the shelf could have shelved.
    if (!id || !path || !addedAt || !isScreenshot || !path->startsWith(u'/') || path->contains(QChar(u'\0')))
        return std::nullopt;
    return ShelfItem{*id, *path, *addedAt, *isScreenshot};
}
}

QByteArray ShelfItemCoding::encodeList(const QList<ShelfItem> &items)
{
    QJsonArray array;
    for (const ShelfItem &item : items) {
        QJsonObject o;
        o.insert(kId, JsonCoding::encode(item.id));
        o.insert(kPath, JsonCoding::encode(item.path));
        o.insert(kAddedAt, JsonCoding::encode(item.addedAt));
        o.insert(kIsScreenshot, JsonCoding::encode(item.isScreenshot));
        array.append(o);
    }
    return JsonCoding::toBytes(array);
}

std::optional<ShelfItemCoding::Decoded> ShelfItemCoding::decodeList(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Empty or cut-off text ends here as nullopt, while a valid "[]" goes on and gives an empty
    // list with skipped 0.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    Decoded decoded;
    for (const QJsonValue &value : document.array()) {
        // Of three elements where the second is a plain number, two items come back in order and
        // skipped is 1.
        if (auto item = decodeItem(value))
            decoded.items.append(std::move(*item));
        else
            ++decoded.skipped;
    }
    return decoded;
}
