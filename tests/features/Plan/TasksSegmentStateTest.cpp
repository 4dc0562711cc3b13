#include "TasksSegmentFixture.h"

#include <QSignalSpy>

namespace {
using Content = TasksListState::Content;
using TasksSegmentStateTest = TasksSegmentFixture;
}

TEST_F(TasksSegmentStateTest, ContentFollowsAccessRemindersAndTrash)
{
    EXPECT_EQ(list.content(), Content::AllClear);
    EXPECT_FALSE(trash.showsTrashSection());
    EXPECT_TRUE(addBar.barEnabled());

    source.addItem("inbox/a.ics", "inbox", "Last one");
    store.refresh();
    EXPECT_EQ(list.content(), Content::TaskList);
    list.trash("inbox/a.ics");
    // Nothing listed, but the trash holds the task: it stays reachable.
    EXPECT_EQ(list.content(), Content::AllClear);
    EXPECT_TRUE(trash.showsTrashSection());
    EXPECT_EQ(trash.trashCount(), 1);
    ASSERT_NO_FATAL_FAILURE(trashSettled());
    trash.restore(store.trash().first().id);
    EXPECT_EQ(titles(), QStringList({"Last one"}));
    EXPECT_FALSE(trash.showsTrashSection());

    source.access = false;
    store.start();
    EXPECT_EQ(list.content(), Content::AccessNeeded); // even with reminders still held
    EXPECT_FALSE(addBar.barEnabled());

    // Before access is settled an empty store is all clear, and the bar waits.
    FakeReminderSource later;
    RemindersStore unsettled{later, defaults, scheduler};
    TasksSegmentState fresh{&unsettled, scheduler, scheduler, QTimeZone::utc()};
    EXPECT_EQ(fresh.taskList()->content(), Content::AllClear);
    EXPECT_FALSE(fresh.addBar()->barEnabled());
}

// The view sets the store after making the state: every part then works on it, tells the view
// of it, and follows it.
TEST_F(TasksSegmentStateTest, AStoreSetLaterReachesEveryPartAndTakingItAwayEmptiesThem)
{
    source.addItem("inbox/a.ics", "inbox", "Alpha");
    source.addItem("work/b.ics", "work", "Bravo");
    store.refresh();
    list.trash("work/b.ics");

    TasksSegmentState later{nullptr, scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
    TasksAddBarState &bar = *later.addBar();
    TasksListState &rows = *later.taskList();
    TasksTrashState &bin = *later.trash();
    QSignalSpy barTold(&bar, &TasksAddBarState::barEnabledChanged);
    QSignalSpy chipsTold(&bar, &TasksAddBarState::listChipsChanged);
    QSignalSpy contentTold(&rows, &TasksListState::contentChanged);
    QSignalSpy trashTold(&bin, &TasksTrashState::trashChanged);
    QSignalSpy storeTold(&later, &TasksSegmentState::storeChanged);
    later.setStore(&store);
    EXPECT_EQ(later.store(), &store);
    EXPECT_EQ(storeTold.count(), 1);
    for (const QSignalSpy *spy : {&barTold, &chipsTold, &contentTold, &trashTold})
        EXPECT_FALSE(spy->isEmpty()) << spy->signal().constData();

    EXPECT_TRUE(bar.barEnabled());
    EXPECT_EQ(bar.listChips().size(), 2); // Reminders (the default) and Work
    EXPECT_EQ(rows.content(), Content::TaskList);
    EXPECT_EQ(rows.tasks()->count(), 3); // the header, Alpha, the end
    EXPECT_EQ(bin.trashCount(), 1);
    later.newList()->setNewListName("Errands");
    later.newList()->commitNewList();
    EXPECT_EQ(bar.addList(), QString("Errands"));
    later.cards()->askDeleteList("Errands");
    later.cards()->confirmDeleteList();
    EXPECT_FALSE(store.lists().contains("Errands"));

    // The folder goes out of reach: the bar, the content and the trash all follow.
    barTold.clear();
    contentTold.clear();
    trashTold.clear();
    source.access = false;
    store.start();
    for (const QSignalSpy *spy : {&barTold, &contentTold, &trashTold})
        EXPECT_FALSE(spy->isEmpty()) << spy->signal().constData();
    EXPECT_FALSE(bin.showsTrashSection());

    later.setStore(nullptr);
    EXPECT_FALSE(bar.barEnabled());
    EXPECT_EQ(bar.listChips().size(), 1);
    EXPECT_EQ(rows.content(), Content::AllClear);
    EXPECT_EQ(rows.tasks()->count(), 0);
    EXPECT_EQ(bin.trashCount(), 0);
    bar.setDraft("Nowhere to go");
    bar.commit();
    EXPECT_EQ(bar.draft(), "Nowhere to go");
}
