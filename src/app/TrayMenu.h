#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

// The tray's menu as data: the desktop's tray host draws it (over DBusMenu), in its own style.
// Item ids are 1, 2, … in order (separators included); 0 is the menu itself. Items carry no
// key hints: neither the host's menu nor ours hands a key combination to an item.
class TrayMenu final : public QObject {
    Q_OBJECT
public:
    struct Item {
        int id = 0;
        QString text;
        bool separator = false;
        bool checkable = false;
        bool checked = false;
        std::function<void()> action;
    };

    // Returns the new item's id.
    int addItem(const QString &text, std::function<void()> action);
    void addSeparator();
    void setCheckable(int id, bool checkable);
    void setChecked(int id, bool checked);

    const std::vector<Item> &items() const { return m_items; }
    const Item *item(int id) const;
    const Item *itemWithText(const QString &text) const;

    // Runs the item's action; false for a separator or an unknown id.
    bool trigger(int id);
    // The host has shown the menu, or hidden it.
    void opened();
    void closed();
    bool isOpen() const { return m_open; }

Q_SIGNALS:
    // The menu is about to show: its state is read anew.
    void aboutToShow();
    // The menu is on screen (true) or gone.
    void openChanged(bool open);
    // An item's state (check mark) changed.
    void itemChanged(int id);

private:
    std::vector<Item> m_items;
    bool m_open = false;
};
