/*
 * Runs one continuous session of naming a new list: open, fail twice, succeed, then open again and
 * cancel. Each stage starts from what the one before left in the shared state, so the order of the
 * steps matters.
 */
#include "TasksSegmentFixture.h"

namespace {
using TasksNewListStateTest = TasksSegmentFixture;
}

TEST_F(TasksNewListStateTest, NewListIsSelectedOrRefusedWithTheNameKept)
{
    addBar.toggleDetails();
    newList.startNewList();
    EXPECT_TRUE(newList.creatingList());
    EXPECT_EQ(cards.card(), TasksCardState::Card::Hidden); // the bar stands in for the card
    EXPECT_FALSE(newList.listFieldFocused());
    scheduler.advance(TasksNewListState::listFieldFocusDelay);
    EXPECT_TRUE(newList.listFieldFocused());

    // The blank name leaves create disabled. "work" enables it, yet the commit is still refused,
    // because the fixture's "Work" exists and the clash ignores case.
    for (const QString &name : {QString("  \t "), QString("work")}) {
        newList.setNewListName(name);
        EXPECT_EQ(newList.createEnabled(), name == "work");
        newList.commitNewList();
        EXPECT_TRUE(newList.creatingList());
        EXPECT_EQ(newList.newListName(), name);
        EXPECT_TRUE(addBar.addFailed());
        scheduler.advance(TasksAddBarState::addFailureFlash);
    }

    // The surrounding spaces are trimmed before the list is stored and picked in the add bar.
    newList.setNewListName(" Errands ");
    newList.commitNewList();
    EXPECT_FALSE(newList.creatingList());
    EXPECT_EQ(newList.newListName(), "");
    EXPECT_EQ(addBar.addList(), QString("Errands"));
    EXPECT_EQ(cards.card(), TasksCardState::Card::Rows); // the card comes back as it was
    EXPECT_TRUE(store.lists().contains("Errands"));

    newList.startNewList();
    newList.setNewListName("x");
    newList.cancelNewList();
    EXPECT_FALSE(newList.creatingList());
    EXPECT_EQ(newList.newListName(), "");
}
