/*
 * Tracks the current row of a menu and reports how the menu ended. Pointer and keys both go
 * through setCurrent(), which keeps m_current at an item row or -1. The first choose() or
 * dismiss() that takes effect sets m_done, and later ones are ignored.
 */
#include "PopupMenuRows.h"

#include <QVariantMap>

PopupMenuRows::PopupMenuRows(std::vector<Row> rows, QObject *parent) : QObject(parent), m_rows(std::move(rows)) {}

QVariantList PopupMenuRows::rows() const
{
    QVariantList list;
    for (const Row &row : m_rows) {
        list << QVariantMap{{QStringLiteral("id"), row.id},
                            {QStringLiteral("text"), row.text},
                            {QStringLiteral("separator"), row.separator},
                            {QStringLiteral("checkable"), row.checkable},
                            {QStringLiteral("checked"), row.checked}};
    }
    return list;
}

bool PopupMenuRows::isItem(int row) const
{
    return row >= 0 && row < int(m_rows.size()) && !m_rows[size_t(row)].separator;
}

void PopupMenuRows::setCurrent(int row)
{
    const int next = isItem(row) ? row : -1;
    if (next == m_current)
        return;
    m_current = next;
    Q_EMIT currentChanged();
}

void PopupMenuRows::step(int direction)
{
    const int count = int(m_rows.size());
    // From no row, down starts at the top and up at the bottom.
    int row = m_current < 0 ? (direction > 0 ? -1 : count) : m_current;
    // At most one full round, so a menu of separators alone ends the search with nothing current.
    for (int i = 0; i < count; ++i) {
        // The second modulo is for moving up, as % keeps the sign: from row 0 of 4, -1 becomes 3.
        row = ((row + direction) % count + count) % count;
        if (isItem(row)) {
            setCurrent(row);
            return;
        }
    }
}

void PopupMenuRows::moveDown()
{
    step(1);
}

void PopupMenuRows::moveUp()
{
    step(-1);
}

void PopupMenuRows::choose(int row)
{
    if (m_done || !isItem(row))
        return;
    // Set before the signal, so a handler that calls dismiss() causes no second report.
    m_done = true;
    Q_EMIT chosen(m_rows[size_t(row)].id);
}

void PopupMenuRows::dismiss()
{
    if (m_done)
        return;
    m_done = true;
    Q_EMIT dismissed();
}
