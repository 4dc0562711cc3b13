/*
 * Converts history entries to JSON and back, and checks stored names and paths on the way in. Each
 * array element is decoded by itself: a bad one is counted and skipped while its neighbours are
 * kept. Required fields are tested first, then the optional ones, and only then the contents of
 * the image name and the file paths.
 */
#include "ClipboardItem.h"

#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace {
// The table serves both directions. A kind without a row here would be written as an empty string,
// which fromRaw refuses, so its entry would be skipped at the next read.
struct KindName {
    ClipboardKind kind;
    const char16_t *raw;
};
constexpr KindName kKinds[] = {
    {ClipboardKind::Text, u"text"}, {ClipboardKind::Link, u"link"},   {ClipboardKind::Image, u"image"},
    {ClipboardKind::File, u"file"}, {ClipboardKind::Color, u"color"}, {ClipboardKind::Code, u"code"},
};

// These keys are the file format: after renaming "id", "kind" or "date", entries already stored
// would no longer decode.
const QString kId = QStringLiteral("id");
const QString kKind = QStringLiteral("kind");
const QString kDate = QStringLiteral("date");
const QString kText = QStringLiteral("text");
const QString kFilePaths = QStringLiteral("filePaths");
const QString kImageFile = QStringLiteral("imageFile");
const QString kContentHash = QStringLiteral("contentHash");

// A missing key reads as undefined; an explicit null is treated the same way.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Absent stays absent; a present value of the wrong type fails the entry.
template <typename T, typename Decode>
bool readOptional(const QJsonObject &object, const QString &key, std::optional<T> &out, Decode decode)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return true;
    out = decode(value);
    // True with `out` empty means absent, false means present but unusable. So "filePaths": null
    // passes, while "filePaths": "/a" fails the entry.
    return out.has_value();
}

std::optional<QStringList> decodeStrings(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    // One element that is not a string refuses the whole list instead of quietly shortening it. An
    // empty array gives an empty list, which is not the same as an absent one.
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}
}

QString ClipboardKinds::rawValue(ClipboardKind kind)
{
    for (const auto &k : kKinds)
        if (k.kind == kind)
            return QString::fromUtf16(k.raw);
    return {};
}

std::optional<ClipboardKind> ClipboardKinds::fromRaw(const QString &raw)
{
    // The comparison is case-sensitive: "link" is known, "Link" is not.
    for (const auto &k : kKinds)
        if (raw == QStringView(k.raw))
            return k.kind;
    return std::nullopt;
}

QJsonObject ClipboardItemCoding::encode(const ClipboardItem &item)
{
    QJsonObject object;
    object.insert(kId, JsonCoding::encode(item.id));
    object.insert(kKind, ClipboardKinds::rawValue(item.kind));
    object.insert(kDate, JsonCoding::encode(item.date));
    JsonCoding::insertOptional(object, kText, item.text);
    // An empty list is still written, as []; only an absent one is left out, so both states
    // survive being stored and read.
    if (item.filePaths)
        object.insert(kFilePaths, QJsonArray::fromStringList(*item.filePaths));
    JsonCoding::insertOptional(object, kImageFile, item.imageFile);
    JsonCoding::insertOptional(object, kContentHash, item.contentHash);
    return object;
}

std::optional<ClipboardItem> ClipboardItemCoding::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = JsonCoding::decodeUuid(object.value(kId));
    const auto kindRaw = JsonCoding::decodeString(object.value(kKind));
    // A missing kind and an unknown one both end as nullopt, so the one test below covers them.
    const auto kind = kindRaw ? ClipboardKinds::fromRaw(*kindRaw) : std::nullopt;
    const auto date = JsonCoding::decodeDate(object.value(kDate));
    if (!id || !kind || !date)
        return std::nullopt;

    ClipboardItem item;
    item.id = *id;
    item.kind = *kind;
    item.date = *date;
    if (!readOptional(object, kText, item.text, JsonCoding::decodeString)
        || !readOptional(object, kFilePaths, item.filePaths, decodeStrings)
        || !readOptional(object, kImageFile, item.imageFile, JsonCoding::decodeString)
        || !readOptional(object, kContentHash, item.contentHash, JsonCoding::decodeInt))
        return std::nullopt;
    // A bad image name costs the entry only its picture, whereas one bad path below refuses the
    // entire entry. An empty path list passes, as all_of is true for no elements.
    if (item.imageFile && !isImageFileName(*item.imageFile))
        item.imageFile.reset();
    if (item.filePaths && !std::all_of(item.filePaths->begin(), item.filePaths->end(), isFilePath))
        return std::nullopt;
    return item;
}

QByteArray ClipboardItemCoding::encodeList(const QList<ClipboardItem> &items)
{
    QJsonArray array;
    for (const ClipboardItem &item : items)
        array.append(encode(item));
    return JsonCoding::toBytes(array);
}

std::optional<ClipboardItemCoding::Decoded> ClipboardItemCoding::decodeList(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Broken JSON or another root type gives nullopt; a valid "[]" gives an empty result with
    // nothing skipped, so a caller can tell the two apart.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    Decoded decoded;
    for (const QJsonValue &value : document.array()) {
        if (auto item = decode(value))
            decoded.items.append(std::move(*item));
        else
            ++decoded.skipped;
    }
    return decoded;
}

bool ClipboardItemCoding::isImageFileName(const QString &name)
{
    // \A and \z tie the pattern to the whole string; "$" would also match before a final line
    // break. The classes admit no slash, so "../" cannot get through.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\.png\\z"));
    return pattern.match(name).hasMatch();
}

bool ClipboardItemCoding::isFilePath(const QString &path)
{
    // An empty or relative path fails the first test.
    return path.startsWith(u'/') && !path.contains(QChar(u'\0'));
}

QString ClipboardItemCoding::imageFileName(const QUuid &id)
{
    // The result has to satisfy isImageFileName, or decode would drop the name when the entry is
    // read again.
    return JsonCoding::uuidString(id) + QStringLiteral(".png");
}
