/*
 * Keeps the items in a vector where an item's id is its position plus one, so a lookup indexes
 * straight in. Nothing here removes or reorders items, which keeps ids stable. Whoever displays
 * the menu reports opened() and closed(), and passes the picked id to trigger().
 */
#include "TrayMenu.h"

int TrayMenu::addItem(const QString &text, std::function<void()> action)
{
    Item item;
    item.id = int(m_items.size()) + 1;
    item.text = text;
    item.action = std::move(action);
    m_items.push_back(std::move(item));
    return m_items.back().id;
}

void TrayMenu::addSeparator()
{
    Item item;
    item.id = int(m_items.size()) + 1;
    item.separator = true;
    m_items.push_back(std::move(item));
}

void TrayMenu::setCheckable(int id, bool checkable)
{
    if (id >= 1 && id <= int(m_items.size()))
        m_items[size_t(id - 1)].checkable = checkable;
}

void TrayMenu::setChecked(int id, bool checked)
{
    if (id < 1 || id > int(m_items.size()))
        return;
    Item &item = m_items[size_t(id - 1)];
    // A mark is taken only by a checkable item, so setCheckable() has to come first; an unchanged
    // mark sends no signal.
    if (!item.checkable || item.checked == checked)
        return;
    item.checked = checked;
    Q_EMIT itemChanged(id);
}

const TrayMenu::Item *TrayMenu::item(int id) const
{
    if (id < 1 || id > int(m_items.size()))
        return nullptr;
    // The pointer lasts until the next addItem() or addSeparator(), which may move the vector's
    // storage.
    return &m_items[size_t(id - 1)];
}

const TrayMenu::Item *TrayMenu::itemWithText(const QString &text) const
{
    for (const Item &item : m_items) {
        if (!item.separator && item.text == text)
            return &item;
    }
    return nullptr;
}

bool TrayMenu::trigger(int id)
{
    const Item *chosen = item(id);
    if (!chosen || chosen->separator || !chosen->action)
        return false;
    // The action may rebuild state the item refers to: run a copy.
    const auto action = chosen->action;
    action();
    return true;
}

void TrayMenu::opened()
{
    // Sent on every call, even when already open, and before openChanged, so listeners can update
    // items first.
    Q_EMIT aboutToShow();
    if (m_open)
        return;
    m_open = true;
    Q_EMIT openChanged(true);
}

void TrayMenu::closed()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT openChanged(false);
}
