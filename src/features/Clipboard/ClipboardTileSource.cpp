/*
 * Turns the first entries of a clipboard history into finished rows for a tile. Once setClipboard
 * has a manager, either of its signals makes refresh rebuild the rows from the current items and
 * copied id. A click travels the other way, through copy to the manager, whose signals bring any
 * change back.
 */
#include "ClipboardTileSource.h"

#include "Lucide.h"
#include "panel/TileSource.h"
#include "panel/TileText.h"

namespace {
// The last path segment: "/a/docs/" loses its trailing slash and gives "docs", while "/" alone
// stays "/" because the loop keeps at least one character.
QString fileName(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || path.size() == 1 ? path : path.mid(slash + 1);
}
}

QString ClipboardTileSource::clipLabel(ClipboardKind kind, const std::optional<QString> &text,
                                       const std::optional<QStringList> &filePaths)
{
    if (kind == ClipboardKind::Image)
        return tr("Image");
    if (kind == ClipboardKind::File) {
        const QStringList paths = filePaths.value_or(QStringList());
        if (paths.isEmpty())
            return tr("Files");
        if (paths.size() == 1)
            return fileName(paths.first());
        // Three paths starting with "/a/x.txt" read "x.txt +2": the first name and the number of
        // the others.
        return fileName(paths.first()) + QStringLiteral(" +") + QString::number(paths.size() - 1);
    }
    QString line = text.value_or(QString());
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = TileText::trimSpaces(line);
    return line.isEmpty() ? tr("Text") : line;
}

QStringList ClipboardTileSource::clipGlyph(ClipboardKind kind)
{
    switch (kind) {
    case ClipboardKind::Link:
        return Lucide::link();
    case ClipboardKind::Image:
        return Lucide::cam();
    case ClipboardKind::File:
        return Lucide::folder();
    case ClipboardKind::Color:
        return Lucide::pipette();
    case ClipboardKind::Code:
        return Lucide::dev();
    case ClipboardKind::Text:
        break;
    }
    // Text leaves the switch to end up here, as would a value outside the enum.
    return Lucide::text();
}

// The names here set the order in which refresh must list each row's values.
ClipboardTileSource::ClipboardTileSource(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({"itemId", "glyph", "label", "copied"}, this))
{}

void ClipboardTileSource::takeFeatures(FeatureRegistry &features)
{
    setClipboard(features.get<ClipboardManager>());
}

void ClipboardTileSource::setClipboard(ClipboardManager *clipboard)
{
    if (TileSource::follow(this, m_clipboard, clipboard, [this](ClipboardManager *c) {
            connect(c, &ClipboardManager::itemsChanged, this, &ClipboardTileSource::refresh);
            connect(c, &ClipboardManager::copiedItemIdChanged, this, &ClipboardTileSource::refresh);
        })) {
        refresh();
        emit clipboardChanged();
    }
}

void ClipboardTileSource::copy(const QString &itemId)
{
    if (m_clipboard)
        m_clipboard->copy(itemId);
}

void ClipboardTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    if (m_clipboard) {
        const QString copied = m_clipboard->copiedItemIdText();
        for (const ClipboardItem &item : m_clipboard->items()) {
            if (rows.size() == shown)
                break;
            // Same upper-case form without braces as copiedItemIdText, or the comparison below
            // would not match.
            const QString id = item.id.toString(QUuid::WithoutBraces).toUpper();
            rows.append({id,
                         {id, clipGlyph(item.kind), clipLabel(item.kind, item.text, item.filePaths),
                          !copied.isEmpty() && copied == id}});
        }
    }
    m_rows->setRows(std::move(rows));
}
