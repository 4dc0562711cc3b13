/*
 * Serves the history entries as list rows, with their wording and their thumbnails. A read of a
 * thumbnail not yet at hand starts a decode and returns an empty image; when the decode ends, the
 * picture is stored and the row is announced as changed, so the view reads it again. `m_decoding`
 * holds the ids being decoded and `m_thumbnails` the finished pictures. An entry that leaves is
 * taken out of both, which is how a late result is recognized and ignored.
 */
#include "ClipboardItemModel.h"

#include "ClipboardWork.h"
#include "Clock.h"
#include "Format.h"
#include "ImageDecoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QUrl>

ClipboardItemModel::ClipboardItemModel(const Clock &clock, QString imagesFolder, QObject *parent)
    : QAbstractListModel(parent), m_clock(clock), m_imagesFolder(std::move(imagesFolder))
{}

int ClipboardItemModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent, meaning a row, has none to report.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ClipboardItemModel::data(const QModelIndex &index, int role) const
{
    // Also refuses a row past the end, on which at() below relies.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ClipboardItem &item = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return item.id.toString(QUuid::WithoutBraces).toUpper();
    case KindRole:
        return int(item.kind);
    case TextRole:
    case Qt::DisplayRole:
        return item.text.value_or(QString());
    case TitleRole:
        return ClipboardRowText::title(item);
    case KindLabelRole:
        return ClipboardRowText::kindLabel(item);
    case MetaRole:
        //: The row's meta line: the kind's word, then how long ago it was copied.
        return tr("%1 · %2").arg(ClipboardRowText::kindLabel(item),
                                 Format::relativeDescription(item.date, m_clock.now()));
    case MonoRole:
        return ClipboardRowText::isMonospaced(item.kind);
    case ImageSourceRole:
        if (item.kind == ClipboardKind::Image && item.imageFile)
            return QUrl::fromLocalFile(QDir(m_imagesFolder).filePath(*item.imageFile));
        return QUrl();
    case ThumbnailRole:
        if (item.kind != ClipboardKind::Image || !item.imageFile)
            return QImage();
        if (const auto found = m_thumbnails.constFind(item.id); found != m_thumbnails.constEnd())
            return *found;
        requestThumbnail(item);
        return QImage();
    default:
        return {};
    }
}

QHash<int, QByteArray> ClipboardItemModel::roleNames() const
{
    return {
        {IdRole, "itemId"},           {KindRole, "kind"}, {TextRole, "text"}, {TitleRole, "title"},
        {KindLabelRole, "kindLabel"}, {MetaRole, "meta"}, {MonoRole, "mono"}, {ImageSourceRole, "imageSource"},
        {ThumbnailRole, "thumbnail"},
    };
}

void ClipboardItemModel::requestThumbnail(const ClipboardItem &item) const
{
    // A view may read the role many times before the picture is there; the set keeps that to one
    // decode per entry. The name test keeps the path within the images folder. The caller must
    // have checked that `imageFile` is set, as it is dereferenced here.
    if (m_decoding.contains(item.id) || !ClipboardItemCoding::isImageFileName(*item.imageFile))
        return;
    m_decoding.insert(item.id);
    const QString path = QDir(m_imagesFolder).filePath(*item.imageFile);
    const QUuid id = item.id;
    // data() is const, but the finished picture has to change the model later.
    auto *self = const_cast<ClipboardItemModel *>(this);
    ClipboardWork::run(
        self,
        [path] {
            QImageReader reader(path);
            ImageDecoding::nameFormat(reader);
            if (reader.autoDetectImageFormat())
                reader.setDecideFormatFromContent(true);
            // Only larger pictures are scaled, so that the shorter side becomes thumbnailPixels
            // and the longer one keeps the proportion. If the limit were 100, 400 by 200 would be
            // read as 200 by 100, while 80 by 300 would stay as it is.
            const QSize size = reader.size();
            if (size.isValid() && std::min(size.width(), size.height()) > thumbnailPixels)
                reader.setScaledSize(size.scaled(thumbnailPixels, thumbnailPixels, Qt::KeepAspectRatioByExpanding));
            return reader.read();
        },
        [self, id](const QImage &image) {
            // A decode that ended before this continuation was attached would run it right away,
            // inside data(): the picture then arrives on a later turn, never during a read.
            QMetaObject::invokeMethod(
                self, [self, id, image] { self->takeThumbnail(id, image); }, Qt::QueuedConnection);
        });
}

void ClipboardItemModel::takeThumbnail(const QUuid &id, const QImage &image)
{
    if (!m_decoding.remove(id))
        return; // the item left meanwhile
    // The row is looked up by id again, as entries may have moved since the decode began.
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id != id)
            continue;
        // A picture that cannot be read is not kept: the next request tries again.
        if (!image.isNull()) {
            m_thumbnails.insert(id, image);
            const QModelIndex i = index(row);
            Q_EMIT dataChanged(i, i, {ThumbnailRole});
        }
        return;
    }
}

// Callers read the id from `m_items`, so this has to run before the entry is taken out or
// replaced.
void ClipboardItemModel::forget(const QUuid &id)
{
    m_thumbnails.remove(id);
    m_decoding.remove(id);
}

void ClipboardItemModel::reset(QList<ClipboardItem> items)
{
    beginResetModel();
    // Pictures are dropped even for entries that are also in the new list; they are decoded again
    // when asked for.
    for (const ClipboardItem &item : m_items)
        forget(item.id);
    m_items = std::move(items);
    endResetModel();
}

void ClipboardItemModel::prepend(ClipboardItem item)
{
    // Views follow the list through these paired calls, so the change to `m_items` has to stay
    // between them, here and in the methods below.
    beginInsertRows({}, 0, 0);
    m_items.prepend(std::move(item));
    endInsertRows();
}

void ClipboardItemModel::moveToFront(int row)
{
    // Row 0 is in front already, and beginMoveRows refuses to move a row onto its own place.
    // Moving row 2 of a, b, c gives c, a, b.
    if (row <= 0 || row >= m_items.size())
        return;
    beginMoveRows({}, row, row, {}, 0);
    m_items.move(row, 0);
    endMoveRows();
}

// The row must exist: it is not checked here. Of the roles only MetaRole reads the date, so only
// that one is announced.
void ClipboardItemModel::setDate(int row, const QDateTime &date)
{
    m_items[row].date = date;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {MetaRole});
}

// The caller must pass an existing row here too.
void ClipboardItemModel::removeAt(int row)
{
    beginRemoveRows({}, row, row);
    forget(m_items.at(row).id);
    m_items.removeAt(row);
    endRemoveRows();
}

void ClipboardItemModel::truncate(int count)
{
    // Without this return the range below would end before it starts. With 5 entries and a count
    // of 3, rows 3 to 4 go. The count must not be negative.
    if (count >= m_items.size())
        return;
    beginRemoveRows({}, count, int(m_items.size()) - 1);
    for (qsizetype row = count; row < m_items.size(); ++row)
        forget(m_items.at(row).id);
    m_items.resize(count);
    endRemoveRows();
}

QString ClipboardRowText::title(const ClipboardItem &item)
{
    if (item.kind == ClipboardKind::Image)
        return QCoreApplication::translate("ClipboardView", "Image");
    QString text = item.text.value_or(QString());
    // Line breaks become spaces before the ends are trimmed, so "\n a\nb " becomes "a b". Only
    // tabs and space separators are trimmed; a carriage return stays.
    text.replace(u'\n', u' ');
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString ClipboardRowText::kindLabel(const ClipboardItem &item)
{
    switch (item.kind) {
    case ClipboardKind::Text:
        return ClipboardItemModel::tr("Text");
    case ClipboardKind::Link:
        return ClipboardItemModel::tr("Link");
    case ClipboardKind::Image:
        return ClipboardItemModel::tr("Image");
    case ClipboardKind::File:
        // A file entry without a path list is labelled as a single file.
        return item.filePaths && item.filePaths->size() > 1 ? ClipboardItemModel::tr("Files")
                                                            : ClipboardItemModel::tr("File");
    case ClipboardKind::Color:
        return ClipboardItemModel::tr("Color");
    case ClipboardKind::Code:
        return ClipboardItemModel::tr("Code");
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // when a new kind has no label.
    return {};
}

bool ClipboardRowText::isMonospaced(ClipboardKind kind)
{
    return kind == ClipboardKind::Link || kind == ClipboardKind::Color || kind == ClipboardKind::Code;
}

bool ClipboardRowText::matches(const ClipboardItem &item, const QString &query)
{
    if (query.isEmpty())
        return true;
    // A plain substring search that ignores case. An entry without text, such as an image, is
    // found only by the empty query.
    return item.text.value_or(QString()).toLower().contains(query.toLower());
}
