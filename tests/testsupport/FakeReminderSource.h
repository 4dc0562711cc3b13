#pragma once

#include "ReminderSource.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <algorithm>

// Reminders in memory. fetch() answers at once with what the fake holds (or, with `holdFetches`,
// when answerFetches() is called); operations change that state, unless their id is listed to fail.
// A removed item's content is a token restore() turns back into the same item; the item stays
// until discard() lets it go.
class FakeReminderSource final : public ReminderSource {
public:
    QList<ReminderList> lists;
    QList<ReminderItem> items;
    bool access = true;
    bool holdFetches = false;
    QSet<QString> failingToggles;
    QSet<QString> failingRemovals;
    QSet<QString> failingDiscards;
    QHash<QString, Discarded> discardVerdicts; // gone when not listed
    // The bytes an item's file would have (a few dozen when not listed): remove() keeps none over
    // its limit.
    QHash<QString, qsizetype> sizes;
    // Kept items whose list holds the same task changed since: restore() writes nothing.
    QSet<QString> changedInList;
    // The ids whose item was let go, in order.
    QStringList discarded;
    bool failAdds = false; // refused at once
    bool dropAdds = false; // taken, then told at once they did not land
    // Adds taken, waiting here until the test lets each land (true) or not (false).
    bool holdAdds = false;
    QList<std::function<void(bool lands)>> heldAdds;
    bool failRestores = false;
    // A file of the list could not be read: a Restore writes nothing and cannot tell why.
    bool unreadableLists = false;
    // Removals wait here until the test lets each go on.
    bool holdRemovals = false;
    QList<std::function<void()>> heldRemovals;
    // Discards wait here until the test lets each go on.
    bool holdDiscards = false;
    QList<std::function<void()>> heldDiscards;
    // Restores wait here until the test lets each land (true) or not (false).
    bool holdRestores = false;
    QList<std::function<void(bool lands)>> heldRestores;
    int fetchCount = 0;
    int watchStarts = 0;
    QString folderPath = QStringLiteral("/home/user/.local/share/halyn/reminders");
    QStringList deletedLists;

    void addList(const QString &id, const QString &title, const QString &color = {}, bool writable = true)
    {
        lists.append({id, title, color, writable});
    }
    void addItem(const QString &id, const QString &listId, const QString &title, std::optional<QDateTime> due = {},
                 bool completed = false, std::optional<QDateTime> completedAt = {})
    {
        items.append({id, title, due, completed, completedAt, listId});
    }
    std::optional<ReminderItem> item(const QString &id) const
    {
        for (const auto &i : items) {
            if (i.id == id)
                return i;
        }
        return std::nullopt;
    }

    bool checkAccess() override { return access; }
    void fetch(std::function<void(ReminderSnapshot)> done) override
    {
        ++fetchCount;
        if (holdFetches)
            m_pending.append(std::move(done));
        else
            done({lists, items});
    }
    void answerFetches()
    {
        const auto pending = std::exchange(m_pending, {});
        for (const auto &done : pending)
            done({lists, items});
    }
    void startWatching() override
    {
        ++watchStarts;
        m_watching = true;
    }
    bool isWatching() const override { return m_watching; }
    void announceChange() { Q_EMIT changed(); }

    bool add(const QString &listId, const QString &title, const std::optional<QDateTime> &due,
             std::function<void(bool)> landed = {}) override
    {
        if (failAdds)
            return false;
        std::optional<QDateTime> minute;
        if (due)
            minute = due->addSecs(-due->time().second()).addMSecs(-due->time().msec());
        const auto land = [this, listId, title, minute, landed](bool lands) {
            if (lands)
                addItem(listId + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ics", listId, title,
                        minute);
            if (landed)
                landed(lands);
        };
        if (holdAdds)
            heldAdds.append(land);
        else
            land(!dropAdds);
        return true;
    }
    std::optional<bool> toggle(const QString &id) override
    {
        auto found = std::find_if(items.begin(), items.end(), [&](const ReminderItem &i) { return i.id == id; });
        if (found == items.end() || failingToggles.contains(id))
            return std::nullopt;
        found->completed = !found->completed;
        return found->completed;
    }
    void remove(const QString &id, qint64 keepLimit, Removed done) override
    {
        if (holdRemovals)
            heldRemovals.append([this, id, keepLimit, done] { removeNow(id, keepLimit, done); });
        else
            removeNow(id, keepLimit, done);
    }
    void removeNow(const QString &id, qint64 keepLimit, const Removed &done)
    {
        const auto found = item(id);
        if (failingRemovals.contains(id)) {
            done(std::nullopt, false);
            return;
        }
        if (found && sizes.value(id) > keepLimit) {
            done(std::nullopt, true);
            return;
        }
        KeptReminder kept{id.section('/', 0, 0), id.section('/', 1), {}};
        if (found) {
            kept.content = "fake:" + QUuid::createUuid().toByteArray();
            kept.content.append(std::max<qsizetype>(0, sizes.value(id) - kept.content.size()), ' ');
            m_removed.insert(kept.content, *found);
        }
        done(kept, false);
    }
    // The item goes here, unless its id is listed to stay (a change synced in since it was kept)
    // or given another verdict (a read that failed, its list missing, another task there).
    void discard(const KeptReminder &kept, std::function<void(Discarded)> done) override
    {
        if (holdDiscards) {
            heldDiscards.append([this, kept, done] { discardNow(kept, done); });
            return;
        }
        discardNow(kept, done);
    }
    void discardNow(const KeptReminder &kept, const std::function<void(Discarded)> &done)
    {
        const QString id = kept.id();
        discarded.append(id);
        const Discarded verdict = failingDiscards.contains(id) ? Discarded::stays : discardVerdicts.value(id);
        if (verdict == Discarded::gone)
            items.removeIf([&](const ReminderItem &i) { return i.id == id; });
        done(verdict);
    }
    void restore(const KeptReminder &kept, const QString &listId, std::function<void(Restored)> done) override
    {
        if (holdRestores) {
            heldRestores.append([this, kept, listId, done](bool lands) {
                if (lands)
                    restore(kept, listId, done);
                else
                    done(Restored::failed);
            });
            return;
        }
        if (failRestores || !m_removed.contains(kept.content)) {
            done(Restored::failed);
            return;
        }
        if (unreadableLists) {
            done(Restored::unknown);
            return;
        }
        if (changedInList.contains(kept.id())) {
            done(Restored::alreadyInList);
            return;
        }
        ReminderItem back = m_removed.value(kept.content);
        back.listId = listId;
        back.id = listId + "/" + kept.name;
        if (item(back.id) == back) {
            done(Restored::back); // there still (or again)
            return;
        }
        if (item(back.id))
            back.id = listId + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ics";
        items.append(back);
        done(Restored::back);
    }
    std::optional<QString> createList(const QString &title) override
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        addList(id, title);
        return id;
    }
    bool deleteList(const QString &listId) override
    {
        deletedLists.append(listId);
        lists.removeIf([&](const ReminderList &l) { return l.id == listId; });
        items.removeIf([&](const ReminderItem &i) { return i.listId == listId; });
        return true;
    }
    QString folder() const override { return folderPath; }

private:
    QList<std::function<void(ReminderSnapshot)>> m_pending;
    QHash<QByteArray, ReminderItem> m_removed;
    bool m_watching = false;
};
