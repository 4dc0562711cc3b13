#pragma once

#include "FakeReminderSource.h"
#include "ManualScheduler.h"
#include "RemindersStore.h"
#include "TasksSegmentState.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The tasks view's state over two lists, "Reminders" (the inbox's group) and "Work", at 17:59
// UTC on 10 June 2026, with each part as the view reaches it.
class TasksSegmentFixture : public testing::Test {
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
    // The trash's records are on disk and their items gone: a Restore then answers at once.
    void trashSettled()
    {
        bool saved = false;
        defaults.whenSaved([&saved](bool) { saved = true; });
        ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }, 5000));
        QCoreApplication::processEvents();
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
    TasksAddBarState &addBar = *state.addBar();
    TasksNewListState &newList = *state.newList();
    TasksCardState &cards = *state.cards();
    TasksListState &list = *state.taskList();
    TasksTrashState &trash = *state.trash();
};
