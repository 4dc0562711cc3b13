#pragma once

#include "ClipboardItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class Clock;

// The history's entries, newest first, as a list model: each change is reported as the row
// operation it is, so a view keeps its rows (and their hover state) across changes. Row text
// that is decided (title, the kind's word, the meta line) comes from here, not from QML.
class ClipboardItemModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole, // ClipboardKind, as an int
        TextRole, // the stored text, "" when absent
        TitleRole, // one line for the row
        KindLabelRole,
        MetaRole, // "Link · now"
        MonoRole, // the title is set monospaced
        ImageSourceRole, // file URL of an image entry's picture, else empty
        ThumbnailRole, // the picture at row size; null until decoded (or when it cannot be)
    };
    // Pixels of a thumbnail's shorter side: 26 pixels at a scale of up to 2.5.
    static constexpr int thumbnailPixels = 64;

    ClipboardItemModel(const Clock &clock, QString imagesFolder, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ClipboardItem> &items() const { return m_items; }
    void reset(QList<ClipboardItem> items);
    void prepend(ClipboardItem item);
    void moveToFront(int row);
    void setDate(int row, const QDateTime &date);
    void removeAt(int row);
    void truncate(int count);

    // True while some thumbnail is being decoded.
    bool isDecoding() const { return !m_decoding.isEmpty(); }

private:
    void requestThumbnail(const ClipboardItem &item) const;
    void takeThumbnail(const QUuid &id, const QImage &image);
    void forget(const QUuid &id);

    const Clock &m_clock;
    QString m_imagesFolder;
    QList<ClipboardItem> m_items;
    // Decoded pictures by item id, so rows never decode a file again; they leave with their
    // items. Decoding runs on the thread pool.
    mutable QHash<QUuid, QImage> m_thumbnails;
    mutable QSet<QUuid> m_decoding;
};

// The row texts the clipboard view shows.
namespace ClipboardRowText {
// "Image" for images; otherwise the text on one line (line feeds become spaces), spaces and
// tabs trimmed. Shown verbatim.
QString title(const ClipboardItem &item);
QString kindLabel(const ClipboardItem &item);
bool isMonospaced(ClipboardKind kind);
// Whether the search text finds the entry: the whole query, lower-cased, inside the entry's
// lower-cased text (entries without text never match a non-empty query).
bool matches(const ClipboardItem &item, const QString &query);
}
