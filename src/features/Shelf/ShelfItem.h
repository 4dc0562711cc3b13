#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One shelf entry: a file or folder where it lies. Equal when all four fields are equal; its
// identity (for lists and thumbnails) is `id`.
struct ShelfItem {
    QUuid id;
    QString path; // absolute
    QDateTime addedAt;
    bool isScreenshot = false;

    friend bool operator==(const ShelfItem &, const ShelfItem &) = default;
};

// shelf.json: one compact array, newest first, each entry {"id","path","addedAt","isScreenshot"}
// (all four required, further keys ignored; the path absolute and free of NUL).
namespace ShelfItemCoding {
QByteArray encodeList(const QList<ShelfItem> &items);

struct Decoded {
    QList<ShelfItem> items;
    int skipped = 0; // entries that could not be read
};
// Entry by entry: a bad entry is skipped, the others kept. nullopt when the text is not a
// JSON array at all.
std::optional<Decoded> decodeList(const QByteArray &bytes);
}
