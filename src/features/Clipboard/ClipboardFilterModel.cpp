/*
 * Filters the history by the search text and tells the view when the count or the empty state may
 * have changed. Both the proxy's own row signals and the source's lead to countChanged, since
 * `count` depends on the filtered rows but `historyEmpty` on the unfiltered ones.
 */
#include "ClipboardFilterModel.h"

#include "ClipboardItemModel.h"

ClipboardFilterModel::ClipboardFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &ClipboardFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ClipboardFilterModel::countChanged);
    connect(this, &QAbstractProxyModel::sourceModelChanged, this, [this] {
        // An entry that the query hides changes no row here, yet it can make the history empty or
        // end its being so.
        if (sourceModel())
            for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
                connect(sourceModel(), signal, this, &ClipboardFilterModel::countChanged);
        Q_EMIT countChanged();
    });
}

void ClipboardFilterModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    // Stored before the filter is run again, because filterAcceptsRow reads it.
    m_query = query;
    invalidateRowsFilter();
    Q_EMIT queryChanged();
    Q_EMIT countChanged();
}

bool ClipboardFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // With a source of another type no row is accepted.
    const auto *items = qobject_cast<const ClipboardItemModel *>(sourceModel());
    if (!items || sourceRow >= items->items().size())
        return false;
    return ClipboardRowText::matches(items->items().at(sourceRow), m_query);
}

bool ClipboardFilterModel::historyEmpty() const
{
    return !sourceModel() || sourceModel()->rowCount() == 0;
}

QString ClipboardFilterModel::emptyTitle() const
{
    return historyEmpty() ? tr("Clipboard History") : tr("No Matches");
}

QString ClipboardFilterModel::emptySubtitle() const
{
    return historyEmpty() ? tr("Anything you copy shows up here. Click to copy it again.")
                          : tr("Try a different search.");
}
