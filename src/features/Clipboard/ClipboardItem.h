#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What a history entry holds. Stored in clipboard.json as its raw value; the order is the
// declaration order of the file format. Views read it as "ClipboardKind" (ClipboardKind.Color).
namespace ClipboardKindEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ClipboardKind)
enum class ClipboardKind { Text, Link, Image, File, Color, Code };
Q_ENUM_NS(ClipboardKind)
}
using ClipboardKindEnum::ClipboardKind;

namespace ClipboardKinds {
QString rawValue(ClipboardKind kind);
std::optional<ClipboardKind> fromRaw(const QString &raw);
}

// One entry of the clipboard history, as recorded and as stored in clipboard.json.
struct ClipboardItem {
    QUuid id;
    ClipboardKind kind = ClipboardKind::Text;
    // When it was recorded, copied again while newest, or put back.
    QDateTime date;
    // The copied text (text kinds) or the label (files); absent for images.
    std::optional<QString> text;
    std::optional<QStringList> filePaths;
    // "<UUID>.png" in the images folder; image items only.
    std::optional<QString> imageFile;
    std::optional<qint64> contentHash;

    bool operator==(const ClipboardItem &other) const = default;
};

// clipboard.json: one array of item objects, newest first. Read entry by entry: an entry that
// does not decode is skipped, not the file.
namespace ClipboardItemCoding {
QJsonObject encode(const ClipboardItem &item);
// nullopt for an entry missing "id", "kind" or "date", with an unknown kind, a malformed UUID,
// a field of the wrong type or a file path that isFilePath refuses. An image name that is not a bare "<UUID>.png" is dropped, so
// no stored name can point outside the images folder.
std::optional<ClipboardItem> decode(const QJsonValue &value);

QByteArray encodeList(const QList<ClipboardItem> &items);
struct Decoded {
    QList<ClipboardItem> items;
    int skipped = 0;
};
// nullopt when the bytes are not a JSON array.
std::optional<Decoded> decodeList(const QByteArray &bytes);

// "<UUID>.png", the UUID's 36 characters in either case; nothing else (no folders).
bool isImageFileName(const QString &name);
QString imageFileName(const QUuid &id);
// An absolute path without NUL: what a copied file's path always is. The system's file calls
// would read a path with a NUL only up to it, so another file than the one named.
bool isFilePath(const QString &path);
}
