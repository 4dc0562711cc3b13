#pragma once

#include "ShelfItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QtQml/qqmlregistration.h>

// The shelf as views list it, newest first, with one thumbnail per entry once it is known.
// Changed only by ShelfManager.
class ShelfItemModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1, // upper-case UUID
        PathRole,
        NameRole, // the last path component
        ThumbnailRole, // QImage; null until known
        HasThumbnailRole,
        IsScreenshotRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ShelfItem> &items() const { return m_items; }
    const QHash<QUuid, QImage> &thumbnails() const { return m_thumbnails; }

    void reset(QList<ShelfItem> items);
    void prepend(ShelfItem item);
    void moveToFront(int row, const QDateTime &addedAt);
    void removeAt(int row);
    void setThumbnail(const QUuid &id, const QImage &image);
    void removeThumbnail(const QUuid &id);
    int rowOf(const QUuid &id) const;

private:
    QList<ShelfItem> m_items;
    QHash<QUuid, QImage> m_thumbnails;
};
