/*
 * Presents the shelf's entries as a flat list and keeps their thumbnails in a separate hash keyed
 * by entry id, so an image follows its entry when rows move. Each change of rows is wrapped in the
 * matching begin and end calls, which views need to stay in step with the list.
 */
#include "ShelfItemModel.h"

#include "JsonCoding.h"

#include <QFileInfo>

int ShelfItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ShelfItemModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShelfItem &item = m_items.at(index.row());
    switch (role) {
    case ItemIdRole:
        return JsonCoding::uuidString(item.id);
    case PathRole:
        return item.path;
    case Qt::DisplayRole:
    case NameRole:
        return QFileInfo(item.path).fileName();
    case ThumbnailRole:
        return m_thumbnails.value(item.id);
    case HasThumbnailRole:
        return m_thumbnails.contains(item.id);
    case IsScreenshotRole:
        return item.isScreenshot;
    default:
        return {};
    }
}

QHash<int, QByteArray> ShelfItemModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},
            {PathRole, "path"},
            {NameRole, "name"},
            {ThumbnailRole, "thumbnail"},
            {HasThumbnailRole, "hasThumbnail"},
            {IsScreenshotRole, "isScreenshot"}};
}

void ShelfItemModel::reset(QList<ShelfItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    // Images whose id is not in the new list are dropped; the others stay and need no new request.
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();)
        it = rowOf(it.key()) < 0 ? m_thumbnails.erase(it) : std::next(it);
    endResetModel();
}

void ShelfItemModel::prepend(ShelfItem item)
{
    beginInsertRows({}, 0, 0);
    m_items.prepend(std::move(item));
    endInsertRows();
}

void ShelfItemModel::moveToFront(int row, const QDateTime &addedAt)
{
    // Row 0 is already in front, and beginMoveRows refuses a move onto itself. The list must not
    // be empty, as its first entry is stamped below.
    if (row > 0) {
        beginMoveRows({}, row, row, {}, 0);
        m_items.move(row, 0);
        endMoveRows();
    }
    // No role exposes addedAt, so no dataChanged is due.
    m_items[0].addedAt = addedAt;
}

void ShelfItemModel::removeAt(int row)
{
    beginRemoveRows({}, row, row);
    const QUuid id = m_items.takeAt(row).id;
    endRemoveRows();
    // Ids are not checked for duplicates on reset, so the image goes only with the last entry that
    // uses it.
    if (rowOf(id) < 0)
        m_thumbnails.remove(id);
}

void ShelfItemModel::setThumbnail(const QUuid &id, const QImage &image)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_thumbnails.insert(id, image);
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {ThumbnailRole, HasThumbnailRole});
}

void ShelfItemModel::removeThumbnail(const QUuid &id)
{
    m_thumbnails.remove(id);
}

int ShelfItemModel::rowOf(const QUuid &id) const
{
    for (int row = 0; row < m_items.size(); ++row)
        if (m_items.at(row).id == id)
            return row;
    return -1;
}
