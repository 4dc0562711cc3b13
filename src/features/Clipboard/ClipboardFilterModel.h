#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class ClipboardItemModel;

// The clipboard view's list: the history's entries whose text contains the search text
// (ClipboardRowText::matches), in history order, and the empty state's wording, which depends
// only on whether the history itself is empty.
class ClipboardFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY countChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY countChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY countChanged)
public:
    explicit ClipboardFilterModel(QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    int count() const { return rowCount(); }
    bool historyEmpty() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;

Q_SIGNALS:
    void queryChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_query;
};
