#include "TasksSegmentFixture.h"

#include <QSignalSpy>

namespace {
using Card = TasksCardState::Card;
using TasksCardStateTest = TasksSegmentFixture;
}

TEST_F(TasksCardStateTest, DeletingAListClearsItsSelectionOrFlashes)
{
    addBar.toggleDetails();
    addBar.selectList("Work", false);
    cards.askDeleteList("Work");
    EXPECT_EQ(cards.card(), Card::DeleteConfirm);
    EXPECT_EQ(cards.deleteConfirmText(), QString::fromUtf8("Delete \u201CWork\u201D and all its tasks?"));
    cards.confirmDeleteList();
    EXPECT_FALSE(addBar.addList());
    EXPECT_FALSE(cards.deletingList());
    EXPECT_FALSE(addBar.addFailed());
    EXPECT_FALSE(store.lists().contains("Work"));

    // A list that may not be changed stays; the confirmation closes and the bar flashes.
    source.addList("ro", "Shared", {}, false);
    store.refresh();
    addBar.selectList("Reminders", false);
    cards.askDeleteList("Shared");
    cards.confirmDeleteList();
    EXPECT_TRUE(addBar.addFailed());
    EXPECT_FALSE(cards.deletingList());
    EXPECT_EQ(addBar.addList(), QString("Reminders"));
    EXPECT_TRUE(store.lists().contains("Shared"));
}

TEST_F(TasksCardStateTest, CardPrecedence)
{
    EXPECT_EQ(cards.card(), Card::Hidden);
    addBar.toggleDetails();
    EXPECT_EQ(cards.card(), Card::Rows);
    cards.openCustomDue();
    EXPECT_EQ(cards.card(), Card::CustomDue);
    cards.askDeleteList("Work");
    EXPECT_EQ(cards.card(), Card::DeleteConfirm);
    newList.startNewList();
    EXPECT_EQ(cards.card(), Card::Hidden);
    newList.cancelNewList();
    EXPECT_EQ(cards.card(), Card::DeleteConfirm);
    cards.cancelDeleteList();
    EXPECT_EQ(cards.card(), Card::CustomDue);
}

// The card's page is decided from the add bar and the new-list bar too: the view redraws it
// only when told, so every part that moves it tells.
TEST_F(TasksCardStateTest, EveryPartThatMovesThePageTellsTheCard)
{
    QSignalSpy changed(&cards, &TasksCardState::cardChanged);
    const auto movedTo = [&](Card card) {
        const bool told = !changed.isEmpty();
        changed.clear();
        return told && cards.card() == card;
    };
    addBar.toggleDetails();
    EXPECT_TRUE(movedTo(Card::Rows));
    addBar.chooseDue(DueChoice::Custom);
    EXPECT_TRUE(movedTo(Card::CustomDue));
    cards.closeCustomDue();
    EXPECT_TRUE(movedTo(Card::Rows));
    newList.startNewList();
    EXPECT_TRUE(movedTo(Card::Hidden));
    newList.cancelNewList();
    EXPECT_TRUE(movedTo(Card::Rows));
    addBar.setDraft("Call Ann");
    addBar.commit();
    EXPECT_TRUE(movedTo(Card::Hidden)) << "an added task closes the details";
}

// Escape on the card goes one page back, as the pages' own close buttons do, and from the
// chips closes the card; with no card it does nothing.
TEST_F(TasksCardStateTest, BackStepsThroughThePagesThenClosesTheCard)
{
    cards.back();
    EXPECT_EQ(cards.card(), Card::Hidden);
    EXPECT_FALSE(addBar.pickingDetails());

    addBar.toggleDetails();
    cards.openCustomDue();
    cards.askDeleteList("Work");
    const Card expected[] = {Card::CustomDue, Card::Rows, Card::Hidden};
    for (const Card card : expected) {
        cards.back();
        EXPECT_EQ(cards.card(), card);
    }
    EXPECT_FALSE(addBar.pickingDetails());
    EXPECT_FALSE(cards.deletingList());
    EXPECT_TRUE(store.lists().contains("Work")) << "backing out deletes nothing";
}
