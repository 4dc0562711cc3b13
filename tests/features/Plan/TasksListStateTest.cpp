#include "TasksSegmentFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
using TasksListStateTest = TasksSegmentFixture;
}

TEST_F(TasksListStateTest, CopiedShowsForAWhileAndPutsTheTitleAlone)
{
    source.addItem("inbox/a.ics", "inbox", "Buy milk", QDateTime(QDate(2026, 6, 11), QTime(9, 0), QTimeZone::utc()));
    store.refresh();
    list.copyTitle("inbox/a.ics");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Buy milk");
    EXPECT_TRUE(list.isCopied("inbox/a.ics"));
    scheduler.advance(TasksListState::copiedDuration);
    EXPECT_FALSE(list.isCopied("inbox/a.ics"));
}

// The list makes rows only while they are in view, so a row made again must find its title
// still expanded; the state goes with the reminder, not with the row.
TEST_F(TasksListStateTest, ExpandedIsKeptByIdUntilTheReminderLeavesTheList)
{
    source.addItem("inbox/a.ics", "inbox", "Alpha", std::nullopt);
    source.addItem("inbox/b.ics", "inbox", "Bravo", std::nullopt);
    store.refresh();
    const auto expandedRole = [this](const QString &id) {
        const int row = list.tasks()->indexOf(QStringLiteral("task:") + id);
        return row < 0 ? QVariant() : list.tasks()->get(row).value("expanded");
    };

    list.toggleExpanded("inbox/b.ics");
    EXPECT_EQ(expandedRole("inbox/b.ics"), QVariant(true));
    EXPECT_EQ(expandedRole("inbox/a.ics"), QVariant(false));

    source.addItem("inbox/c.ics", "inbox", "Charlie", std::nullopt);
    store.refresh();
    EXPECT_TRUE(list.isExpanded("inbox/b.ics")) << "a refresh keeps it";

    list.toggleExpanded("inbox/b.ics");
    EXPECT_EQ(expandedRole("inbox/b.ics"), QVariant(false));

    list.toggleExpanded("inbox/a.ics");
    list.trash("inbox/a.ics");
    EXPECT_FALSE(list.isExpanded("inbox/a.ics"));
    trash.restore(store.trash().first().id);
    ASSERT_EQ(store.reminders().size(), 3);
    for (const auto &r : store.reminders())
        EXPECT_EQ(expandedRole(r.id), QVariant(false))
            << "a restored reminder starts collapsed: " << qPrintable(r.title);

    list.toggleExpanded("no/such.ics");
    EXPECT_FALSE(list.isExpanded("no/such.ics"));
}
