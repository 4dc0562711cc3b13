#include "DS.h"
#include "FakeReminderSource.h"
#include "ManualScheduler.h"
#include "design/PlanLooks.h"
#include "RemindersStore.h"
#include "TasksSegmentState.h"
#include "UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Card = TasksSegmentState::Card;
using Content = TasksSegmentState::Content;

class TasksSegmentStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        scheduler.setNow(QDateTime(QDate(2026, 6, 10), QTime(17, 59), QTimeZone::utc()));
        source.addList("inbox", "Reminders", "#FF0000");
        source.addList("work", "Work", "#00FF00");
        store.start();
    }
    QStringList titles() const
    {
        QStringList out;
        for (const auto &r : store.reminders())
            out.append(r.title);
        return out;
    }
    std::optional<QDateTime> dueOf(const QString &title) const
    {
        for (const auto &item : source.items) {
            if (item.title == title)
                return item.due;
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    ManualScheduler scheduler;
    FakeReminderSource source;
    RemindersStore store{source, defaults, scheduler};
    TasksSegmentState state{&store, scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
};
}

TEST_F(TasksSegmentStateTest, CommitAddsTheTrimmedTitleAndResetsAllButTheList)
{
    state.setDraft("   ");
    state.commit();
    EXPECT_TRUE(source.items.isEmpty());
    EXPECT_EQ(state.draft(), "   ");
    EXPECT_FALSE(state.addFailed());

    state.selectList("Work", false);
    state.toggleDetails();
    state.chooseDue(DueChoice::Today);
    state.setDraft("  Call Ann \n");
    scheduler.advance(120); // chosen at 17:59, added at 18:01: still today 18:00
    state.commit();
    ASSERT_EQ(source.items.size(), 1);
    EXPECT_EQ(source.items[0].title, "Call Ann");
    EXPECT_EQ(source.items[0].listId, "work");
    EXPECT_EQ(dueOf("Call Ann"), QDateTime(QDate(2026, 6, 10), QTime(18, 0), QTimeZone::utc()));
    EXPECT_EQ(state.draft(), "");
    EXPECT_EQ(state.addDueChoice(), DueChoice::None);
    EXPECT_FALSE(state.customDue());
    EXPECT_FALSE(state.pickingDetails());
    EXPECT_EQ(state.addList(), QString("Work"));
    EXPECT_EQ(state.detailsSummary(), "Work");
}

TEST_F(TasksSegmentStateTest, RefusedAddFlashesAndKeepsEveryInput)
{
    source.failAdds = true;
    state.selectList("Work", false);
    state.chooseDue(DueChoice::Tomorrow);
    state.setDraft("Pay rent");
    state.commit();
    EXPECT_TRUE(state.addFailed());
    EXPECT_EQ(state.draft(), "Pay rent");
    EXPECT_EQ(state.addDueChoice(), DueChoice::Tomorrow);
    EXPECT_EQ(state.addList(), QString("Work"));

    // A second failure 1 s later: the first reset still ends the flash, 2.2 s after the first.
    scheduler.advance(1.0);
    state.commit();
    scheduler.advance(1.19);
    EXPECT_TRUE(state.addFailed());
    scheduler.advance(0.02);
    EXPECT_FALSE(state.addFailed());
    scheduler.advance(1.0);
    EXPECT_FALSE(state.addFailed());
}

TEST_F(TasksSegmentStateTest, NewListIsSelectedOrRefusedWithTheNameKept)
{
    state.toggleDetails();
    state.startNewList();
    EXPECT_TRUE(state.creatingList());
    EXPECT_EQ(state.card(), Card::Hidden); // the bar stands in for the card
    EXPECT_FALSE(state.listFieldFocused());
    scheduler.advance(TasksSegmentState::listFieldFocusDelay);
    EXPECT_TRUE(state.listFieldFocused());

    for (const QString &name : {QString("  \t "), QString("work")}) {
        state.setNewListName(name);
        EXPECT_EQ(state.createEnabled(), name == "work");
        state.commitNewList();
        EXPECT_TRUE(state.creatingList());
        EXPECT_EQ(state.newListName(), name);
        EXPECT_TRUE(state.addFailed());
        scheduler.advance(TasksSegmentState::addFailureFlash);
    }

    state.setNewListName(" Errands ");
    state.commitNewList();
    EXPECT_FALSE(state.creatingList());
    EXPECT_EQ(state.newListName(), "");
    EXPECT_EQ(state.addList(), QString("Errands"));
    EXPECT_EQ(state.card(), Card::Rows); // the card comes back as it was
    EXPECT_TRUE(store.lists().contains("Errands"));

    state.startNewList();
    state.setNewListName("x");
    state.cancelNewList();
    EXPECT_FALSE(state.creatingList());
    EXPECT_EQ(state.newListName(), "");
}

TEST_F(TasksSegmentStateTest, DeletingAListClearsItsSelectionOrFlashes)
{
    state.toggleDetails();
    state.selectList("Work", false);
    state.askDeleteList("Work");
    EXPECT_EQ(state.card(), Card::DeleteConfirm);
    EXPECT_EQ(state.deleteConfirmText(), QString::fromUtf8("Delete \u201CWork\u201D and all its tasks?"));
    state.confirmDeleteList();
    EXPECT_FALSE(state.addList());
    EXPECT_FALSE(state.deletingList());
    EXPECT_FALSE(state.addFailed());
    EXPECT_FALSE(store.lists().contains("Work"));

    // A list that may not be changed stays; the confirmation closes and the bar flashes.
    source.addList("ro", "Shared", {}, false);
    store.refresh();
    state.selectList("Reminders", false);
    state.askDeleteList("Shared");
    state.confirmDeleteList();
    EXPECT_TRUE(state.addFailed());
    EXPECT_FALSE(state.deletingList());
    EXPECT_EQ(state.addList(), QString("Reminders"));
    EXPECT_TRUE(store.lists().contains("Shared"));
}

TEST_F(TasksSegmentStateTest, SummaryNamesTheListAndTheDueChoice)
{
    EXPECT_EQ(state.detailsSummary(), "Inbox");
    state.chooseDue(DueChoice::Tomorrow);
    EXPECT_EQ(state.detailsSummary(), QString::fromUtf8("Inbox \u00B7 Tomorrow"));
    state.selectList("Work", false);
    state.chooseDue(DueChoice::NextWeek);
    EXPECT_EQ(state.detailsSummary(), QString::fromUtf8("Work \u00B7 Next week"));

    // The custom page starts on tomorrow 09:00, then on the set date; closing keeps the choice.
    state.toggleDetails();
    state.chooseDue(DueChoice::Custom);
    EXPECT_EQ(state.card(), Card::CustomDue);
    EXPECT_EQ(state.addDueChoice(), DueChoice::NextWeek);
    EXPECT_EQ(state.customDueDraft(), QDateTime(QDate(2026, 6, 11), QTime(9, 0), QTimeZone::utc()));
    state.setCustomDueDraft(QDateTime(QDate(2026, 6, 20), QTime(14, 30), QTimeZone::utc()));
    state.setCustomDue();
    EXPECT_EQ(state.card(), Card::Rows);
    EXPECT_EQ(state.detailsSummary(), QString::fromUtf8("Work \u00B7 Jun 20, 2:30\u202fPM"));
    state.chooseDue(DueChoice::Today);
    state.openCustomDue();
    EXPECT_EQ(state.customDueDraft(), QDateTime(QDate(2026, 6, 20), QTime(14, 30), QTimeZone::utc()));
    state.setCustomDueDraft(QDateTime(QDate(2026, 7, 1), QTime(8, 0), QTimeZone::utc()));
    state.closeCustomDue();
    EXPECT_EQ(state.addDueChoice(), DueChoice::Today);
    EXPECT_EQ(*state.customDue(), QDateTime(QDate(2026, 6, 20), QTime(14, 30), QTimeZone::utc()));
}

TEST_F(TasksSegmentStateTest, CardPrecedence)
{
    EXPECT_EQ(state.card(), Card::Hidden);
    state.toggleDetails();
    EXPECT_EQ(state.card(), Card::Rows);
    state.openCustomDue();
    EXPECT_EQ(state.card(), Card::CustomDue);
    state.askDeleteList("Work");
    EXPECT_EQ(state.card(), Card::DeleteConfirm);
    state.startNewList();
    EXPECT_EQ(state.card(), Card::Hidden);
    state.cancelNewList();
    EXPECT_EQ(state.card(), Card::DeleteConfirm);
    state.cancelDeleteList();
    EXPECT_EQ(state.card(), Card::CustomDue);
}

TEST_F(TasksSegmentStateTest, ContentFollowsAccessRemindersAndTrash)
{
    EXPECT_EQ(state.content(), Content::AllClear);
    EXPECT_FALSE(state.showsTrashSection());
    EXPECT_TRUE(state.barEnabled());

    source.addItem("inbox/a.ics", "inbox", "Last one");
    store.refresh();
    EXPECT_EQ(state.content(), Content::TaskList);
    state.trash("inbox/a.ics");
    // Nothing listed, but the trash holds the task: it stays reachable.
    EXPECT_EQ(state.content(), Content::AllClear);
    EXPECT_TRUE(state.showsTrashSection());
    EXPECT_EQ(state.trashCount(), 1);
    state.restore(store.trash().first().id);
    EXPECT_EQ(titles(), QStringList({"Last one"}));
    EXPECT_FALSE(state.showsTrashSection());

    source.access = false;
    store.start();
    EXPECT_EQ(state.content(), Content::AccessNeeded); // even with reminders still held
    EXPECT_FALSE(state.barEnabled());

    // Before access is settled an empty store is all clear, and the bar waits.
    FakeReminderSource later;
    RemindersStore unsettled{later, defaults, scheduler};
    TasksSegmentState fresh{&unsettled, scheduler, scheduler, QTimeZone::utc()};
    EXPECT_EQ(fresh.content(), Content::AllClear);
    EXPECT_FALSE(fresh.barEnabled());
}

TEST_F(TasksSegmentStateTest, ListColoursAndChips)
{
    EXPECT_EQ(state.listColor(std::nullopt), DS::textTertiary());
    EXPECT_EQ(state.listColor(QString("Work")), noteAccent("Work")); // nothing of it shown yet
    source.addItem("work/a.ics", "work", "A");
    store.refresh();
    EXPECT_EQ(state.listColor(QString("Work")), QColor(0, 255, 0)); // its group's colour

    state.selectList("Work", false);
    const QVariantList chips = state.listChips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0].toMap().value("label").toString(), "Inbox");
    EXPECT_FALSE(chips[0].toMap().value("selected").toBool());
    EXPECT_EQ(chips[2].toMap().value("title").toString(), "Work");
    EXPECT_TRUE(chips[2].toMap().value("selected").toBool());
    // A selected list that went away: no chip selected, the summary keeps the title.
    source.deleteList("work");
    store.refresh();
    for (const QVariant &chip : state.listChips())
        EXPECT_FALSE(chip.toMap().value("selected").toBool());
    EXPECT_EQ(state.detailsSummary(), "Work");
}

TEST_F(TasksSegmentStateTest, CopiedShowsForAWhileAndPutsTheTitleAlone)
{
    source.addItem("inbox/a.ics", "inbox", "Buy milk", QDateTime(QDate(2026, 6, 11), QTime(9, 0), QTimeZone::utc()));
    store.refresh();
    state.copyTitle("inbox/a.ics");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Buy milk");
    EXPECT_TRUE(state.isCopied("inbox/a.ics"));
    scheduler.advance(TasksSegmentState::copiedDuration);
    EXPECT_FALSE(state.isCopied("inbox/a.ics"));
}

// The list makes rows only while they are in view, so a row made again must find its title
// still expanded; the state goes with the reminder, not with the row.
TEST_F(TasksSegmentStateTest, ExpandedIsKeptByIdUntilTheReminderLeavesTheList)
{
    source.addItem("inbox/a.ics", "inbox", "Alpha", std::nullopt);
    source.addItem("inbox/b.ics", "inbox", "Bravo", std::nullopt);
    store.refresh();
    const auto expandedRole = [this](const QString &id) {
        const int row = state.tasks()->indexOf(QStringLiteral("task:") + id);
        return row < 0 ? QVariant() : state.tasks()->get(row).value("expanded");
    };

    state.toggleExpanded("inbox/b.ics");
    EXPECT_EQ(expandedRole("inbox/b.ics"), QVariant(true));
    EXPECT_EQ(expandedRole("inbox/a.ics"), QVariant(false));

    source.addItem("inbox/c.ics", "inbox", "Charlie", std::nullopt);
    store.refresh();
    EXPECT_TRUE(state.isExpanded("inbox/b.ics")) << "a refresh keeps it";

    state.toggleExpanded("inbox/b.ics");
    EXPECT_EQ(expandedRole("inbox/b.ics"), QVariant(false));

    state.toggleExpanded("inbox/a.ics");
    state.trash("inbox/a.ics");
    EXPECT_FALSE(state.isExpanded("inbox/a.ics"));
    state.restore(store.trash().first().id);
    ASSERT_EQ(store.reminders().size(), 3);
    for (const auto &r : store.reminders())
        EXPECT_EQ(expandedRole(r.id), QVariant(false))
            << "a restored reminder starts collapsed: " << qPrintable(r.title);

    state.toggleExpanded("no/such.ics");
    EXPECT_FALSE(state.isExpanded("no/such.ics"));
}
