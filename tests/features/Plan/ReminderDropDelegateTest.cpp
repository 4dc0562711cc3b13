/*
 * Checks how dragging a reminder row reorders a list and how a drag ends. The fixture starts a
 * real store on a fake source with three open reminders and a completed one. The tests then call
 * the delegate's drag and drop handlers directly. Test and delegate share one optional id,
 * `dragging`, which is set while a drag is under way.
 */
#include "FakeReminderSource.h"
#include "ManualScheduler.h"
#include "ReminderDropDelegate.h"
#include "RemindersStore.h"
#include "UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Reminder = RemindersStore::Reminder;

class ReminderDropDelegateTest : public testing::Test {
protected:
    void SetUp() override
    {
        source.addList("l", "L");
        for (const char *id : {"A", "B", "C"})
            source.addItem(id, "l", id);
        // Completed just now, since the store lists only completions of the last seven days.
        source.addItem("Done", "l", "Done", std::nullopt, true, scheduler.now());
        store.start();
    }
    Reminder row(const QString &id) const
    {
        for (const auto &r : store.reminders()) {
            if (r.id == id)
                return r;
        }
        // An unknown id gives a default Reminder without failing the test, so a mistyped id goes
        // unreported here.
        return {};
    }
    QStringList order() const
    {
        QStringList ids;
        for (const auto &group : store.groups()) {
            for (const auto &r : group.items)
                ids.append(r.id);
        }
        return ids;
    }

    // Each member is built from ones above it, and destruction runs in reverse, so the delegate
    // goes before the store and `dragging` it uses.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    ManualScheduler scheduler;
    FakeReminderSource source;
    RemindersStore store{source, defaults, scheduler};
    std::optional<QString> dragging;
    ReminderDropDelegate delegate{store, dragging};
};
}

TEST_F(ReminderDropDelegateTest, MovesOnlyForThisListsOwnDragOverAnotherRow)
{
    // Taken once for all cases, so the one case that moves must stay last.
    const QStringList before = order();
    ASSERT_EQ(before, QStringList({"A", "B", "C", "Done"}));
    const struct {
        std::optional<QString> dragging;
        QString target;
        QString payload;
        bool moves;
    } cases[] = {
        {std::nullopt, "A", "C", false}, // no drag of ours (text dragged in from elsewhere)
        {QString("C"), "C", "C", false}, // over itself
        {QString("C"), "A", "B", false}, // another list's drag carrying another id
        {QString("C"), "Done", "C", false}, // completed rows take no drops
        {QString("C"), "A", "C", true},
    };
    for (const auto &c : cases) {
        dragging = c.dragging;
        EXPECT_EQ(delegate.dropEntered(row(c.target), c.payload), c.moves) << c.target.toStdString();
        EXPECT_EQ(order() != before, c.moves);
    }
    // Dragged upwards, C lands before A: A, B, C becomes C, A, B.
    EXPECT_EQ(order(), QStringList({"C", "A", "B", "Done"}));
}

TEST_F(ReminderDropDelegateTest, EveryEndClearsAndCompletedRowsDoNotDrag)
{
    EXPECT_FALSE(delegate.dragStarted(row("Done")));
    EXPECT_FALSE(dragging);

    // The last end removes B for good, and each round starts by dragging B, so it must stay last.
    const std::function<void()> ends[] = {
        [&] { EXPECT_TRUE(delegate.performDrop()); },
        [&] { delegate.dragEnded(); }, // cancelled, or released outside every row
        [&] { // the dragged row went away
            source.items.removeIf([](const ReminderItem &i) { return i.id == "B"; });
            store.refresh();
            delegate.rowsChanged(store.reminders());
        },
    };
    for (const auto &end : ends) {
        ASSERT_TRUE(delegate.dragStarted(row("B")));
        EXPECT_EQ(dragging, QString("B"));
        end();
        EXPECT_FALSE(dragging);
    }
    // Another row's change keeps the drag.
    dragging = QString("A");
    // B is gone by now, but A is still among these rows.
    delegate.rowsChanged(store.reminders());
    EXPECT_EQ(dragging, QString("A"));
}
