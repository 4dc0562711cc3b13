/*
 * Keeps a flat list of keyed rows, their values in role-name order, and presents it to Qt views.
 * setRows() takes a complete new list and works out the removals, moves, insertions and value
 * changes that lead there, so views can keep their state for keys that stay. Role numbers are
 * Qt::UserRole + 1 plus the position in m_roleNames; the reading methods and applyValues() must
 * agree on this.
 */
#include "KeyedListModel.h"

KeyedListModel::KeyedListModel(QList<QByteArray> roleNames, QObject *parent)
    : QAbstractListModel(parent), m_roleNames(std::move(roleNames))
{}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Built-in roles such as Qt::DisplayRole give a negative column and so an empty QVariant.
    const int column = role - (Qt::UserRole + 1);
    const QVariantList &values = m_rows.at(index.row()).values;
    if (column < 0 || column >= values.size())
        return {};
    return values.at(column);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roleNames.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roleNames.at(i));
    return names;
}

int KeyedListModel::role(const QByteArray &name) const
{
    const int i = int(m_roleNames.indexOf(name));
    return i < 0 ? -1 : Qt::UserRole + 1 + i;
}

QString KeyedListModel::keyAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).key : QString();
}

int KeyedListModel::indexOf(const QString &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key)
            return i;
    }
    return -1;
}

QVariantMap KeyedListModel::get(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= m_rows.size())
        return map;
    const QVariantList &values = m_rows.at(row).values;
    for (int i = 0; i < m_roleNames.size(); ++i)
        map.insert(QString::fromUtf8(m_roleNames.at(i)), i < values.size() ? values.at(i) : QVariant());
    return map;
}

void KeyedListModel::setRows(QList<Row> rows)
{
    // First wins for a repeated key, so every key names one row.
    QSet<QString> wanted;
    QList<Row> target;
    target.reserve(rows.size());
    for (Row &row : rows) {
        if (wanted.contains(row.key))
            continue;
        wanted.insert(row.key);
        // Pads with null QVariants or cuts to one value per role; applyValues() relies on old and
        // new lists having equal length.
        row.values.resize(m_roleNames.size());
        target.append(std::move(row));
    }

    const int before = int(m_rows.size());

    // Removals, as runs from the end so the rows before each run keep their places.
    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (wanted.contains(m_rows.at(end).key)) {
            --end;
            continue;
        }
        // With A, B, C, D and only A and D wanted, end stops at C, first reaches B, and both go in
        // one removal.
        int first = end;
        while (first > 0 && !wanted.contains(m_rows.at(first - 1).key))
            --first;
        beginRemoveRows({}, first, end);
        m_rows.remove(first, end - first + 1);
        endRemoveRows();
        end = first - 1;
    }

    // Every remaining row is wanted: walk the target, moving known keys up and inserting new ones.
    for (int i = 0; i < target.size(); ++i) {
        Row &next = target[i];
        // Rows before i already match the target, so only i and later need a look.
        if (i < m_rows.size() && m_rows.at(i).key == next.key) {
            applyValues(i, std::move(next.values));
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows.at(j).key == next.key) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            // from is greater than i, so Qt's "insert before" row and the final position are both
            // i. Going from A, B, C to C, A, B takes one move, 2 to 0; A and B then match in
            // place.
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            endMoveRows();
            applyValues(i, std::move(next.values));
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(i, std::move(next));
            endInsertRows();
        }
    }

    // Compares sizes only: one key swapped for another leaves the count unchanged and sends no
    // signal.
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

void KeyedListModel::applyValues(int row, QVariantList values)
{
    QVariantList &current = m_rows[row].values;
    QList<int> changed;
    for (int i = 0; i < values.size(); ++i) {
        // Type and value: 1 and 1.0, or "" and null, are different to a view.
        if (current.at(i).metaType() != values.at(i).metaType() || current.at(i) != values.at(i))
            changed.append(Qt::UserRole + 1 + i);
    }
    // A row set again with equal values causes no view update.
    if (changed.isEmpty())
        return;
    current = std::move(values);
    const QModelIndex at = index(row);
    // Sent after the values are stored, as views read data() back while handling it, and names
    // just the roles that differ.
    Q_EMIT dataChanged(at, at, changed);
}
