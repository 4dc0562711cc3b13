/*
 * Drives the task list state through the fixture: the tests put reminders into the fake source,
 * call store.refresh() so the store and the list's rows see them, act on the list, then read back
 * row roles, notes and the store's reminders. Nothing added to the source or changed in it counts
 * before that refresh. Time is the fixture's scheduler, moved by hand, so marks that expire and
 * click intervals are tested at exact moments without waiting.
 */
#include "TasksSegmentFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QUuid>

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
    // Advancing by exactly the duration, with nothing added, must be enough to end the mark.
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
    // A missing row gives an invalid QVariant, which equals neither true nor false, so a lost row
    // fails the checks instead of passing as collapsed.
    const auto expandedRole = [this](const QString &id) {
        const int row = list.tasks()->indexOf(QStringLiteral("task:") + id);
        return row < 0 ? QVariant() : list.tasks()->get(row).value("expanded");
    };

    list.toggleExpanded("inbox/b.ics");
    EXPECT_EQ(expandedRole("inbox/b.ics"), QVariant(true));
    EXPECT_EQ(expandedRole("inbox/a.ics"), QVariant(false));

    // The added reminder makes this refresh change the rows, so the expanded state has to outlive
    // a real update.
    source.addItem("inbox/c.ics", "inbox", "Charlie", std::nullopt);
    store.refresh();
    EXPECT_TRUE(list.isExpanded("inbox/b.ics")) << "a refresh keeps it";

    list.toggleExpanded("inbox/b.ics");
    EXPECT_EQ(expandedRole("inbox/b.ics"), QVariant(false));

    // Alpha is trashed while expanded, so its state has to be dropped for the restored task to
    // come back collapsed.
    list.toggleExpanded("inbox/a.ics");
    list.trash("inbox/a.ics");
    EXPECT_FALSE(list.isExpanded("inbox/a.ics"));
    // A fatal failure inside a helper only leaves the helper; the wrapper ends the test here,
    // before first() is called on a trash that may be empty.
    ASSERT_NO_FATAL_FAILURE(trashSettled());
    trash.restore(store.trash().first().id);
    ASSERT_EQ(store.reminders().size(), 3);
    // Bravo was collapsed again above and Charlie never expanded, so all three rows must read
    // false. Going by the store's own ids means the check does not rely on which id the restored
    // task has.
    for (const auto &r : store.reminders())
        EXPECT_EQ(expandedRole(r.id), QVariant(false))
            << "a restored reminder starts collapsed: " << qPrintable(r.title);

    list.toggleExpanded("no/such.ics");
    EXPECT_FALSE(list.isExpanded("no/such.ics"));
}

// A tick or a trash takes the row from its place and the next one slides in under the pointer:
// the second click of a double click lands on that row and does nothing, within the platform's
// double-click interval. Any other click acts: later, on another row, on the row that moved.
TEST_F(TasksListStateTest, ASecondClickOnTheRowThatSlidIntoTheClickedOnesPlaceDoesNothing)
{
    using Button = TasksListState::RowButton;
    // The platform gives milliseconds and the scheduler counts seconds.
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    // SlidIn is whatever row now stands where the clicked one was, Below the row after that, and
    // Moved the clicked task itself, wherever it went.
    enum class Second { SlidIn, Below, Moved };
    // "after" is the seconds between the two clicks, and "acts" whether the second changes its
    // target. The cases that wait exactly the interval expect an effect, so the ignored span ends
    // just before it.
    const struct {
        const char *name;
        Button first;
        Second on;
        Button second;
        double after;
        bool acts;
    } cases[] = {
        {"tick, tick on the row that slid in", Button::Tick, Second::SlidIn, Button::Tick, 0.1, false},
        {"tick, trash on the row that slid in", Button::Tick, Second::SlidIn, Button::Trash, 0.0, false},
        {"trash, trash on the row that slid in", Button::Trash, Second::SlidIn, Button::Trash, 0.1, false},
        {"trash, tick on the row that slid in", Button::Trash, Second::SlidIn, Button::Tick, 0.1, false},
        {"tick, then tick once the interval passed", Button::Tick, Second::SlidIn, Button::Tick, interval, true},
        {"trash, then trash once the interval passed", Button::Trash, Second::SlidIn, Button::Trash, interval, true},
        {"tick, tick on the row below", Button::Tick, Second::Below, Button::Tick, 0.1, true},
        {"tick, untick the row where it went", Button::Tick, Second::Moved, Button::Tick, 0.1, true},
    };
    // The id lambda raises this once, when it is created, so the ids within a case share one
    // number: the first case has inbox/Alpha-1.ics and inbox/Bravo-1.ics.
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // New files each round: a trashed one's id stays the trash's.
        const auto id = [n = ++round](const char *title) {
            return QStringLiteral("inbox/%1-%2.ics").arg(title).arg(n);
        };
        source.items.clear();
        for (const char *title : {"Alpha", "Bravo", "Charlie"})
            source.addItem(id(title), "inbox", title);
        store.refresh();
        scheduler.advance(10); // no click before counts
        const auto idAt = [this](int place) { return list.tasks()->get(place).value("taskId").toString(); };
        // One word covers both buttons' effects: a tick switches between open and done, a trash
        // gives gone. Comparing it before and after a click therefore shows either.
        const auto stateOf = [this](const QString &id) {
            for (const auto &r : store.reminders()) {
                if (r.id == id)
                    return r.completed ? QStringLiteral("done") : QStringLiteral("open");
            }
            return QStringLiteral("gone");
        };
        const QString alpha = id("Alpha");
        // Taken before the first click, because afterwards Alpha no longer stands there.
        const int place = list.tasks()->indexOf("task:" + alpha);
        ASSERT_GE(place, 0);
        list.click(alpha, c.first);
        ASSERT_EQ(stateOf(alpha), c.first == Button::Tick ? "done" : "gone");
        // Looked up after the first click, when the rows have already moved: Bravo has taken
        // Alpha's place. The assertion below stops a case that would otherwise test the wrong row.
        const QString target = c.on == Second::SlidIn ? idAt(place) : c.on == Second::Below ? idAt(place + 1) : alpha;
        ASSERT_EQ(c.on == Second::SlidIn, target == id("Bravo")) << target.toStdString();
        const QString before = stateOf(target);
        scheduler.advance(c.after);
        list.click(target, c.second);
        EXPECT_EQ(stateOf(target) != before, c.acts) << target.toStdString() << " stayed " << before.toStdString();
    }
}

// Below "Clear completed": how many tasks the last clear or delete left in place and why, one
// task said apart from many, until the next removal.
TEST_F(TasksListStateTest, TheListSaysWhatAClearPastTheTrashBoundLeft)
{
    QSignalSpy changes(&list, &TasksListState::leftNoteChanged);
    // Random file names keep the batches from sharing ids, since tasks from earlier batches may
    // still be in the trash or the list.
    const auto completed = [this](const QString &list, int count) {
        for (int i = 0; i < count; ++i)
            source.addItem(QString("%1/%2.ics").arg(list, QUuid::createUuid().toString(QUuid::WithoutBraces)), list,
                           QString("Done %1").arg(i), std::nullopt, true, scheduler.now().addSecs(-3600));
        store.refresh();
    };
    const int bound = TaskTrash::countLimit;
    EXPECT_EQ(list.leftNote(), "");

    // With a bound of 50 this makes 51 tasks: 50 go and one stays, which calls for the singular
    // wording.
    completed("inbox", bound + 1);
    list.clearCompleted();
    EXPECT_EQ(list.leftNote(),
              "1 completed task stays: the trash holds 50 at a time. Clearing again lets its oldest go.");
    EXPECT_EQ(changes.count(), 1);

    list.clearCompleted();
    EXPECT_EQ(list.leftNote(), "") << "the last one went";
    // One more signal, not two: the first clear put a note where there was none, and this one only
    // takes it away.
    EXPECT_EQ(changes.count(), 2);

    // The trash is already full, yet 50 of these 62 go, because older records give way; one clear
    // never pushes out its own, so 12 stay.
    completed("inbox", bound + 12);
    list.clearCompleted();
    EXPECT_EQ(list.leftNote(),
              "12 completed tasks stay: the trash holds 50 at a time. Clearing again lets its oldest go.");

    // Of 53 tasks 3 stay. The 12 still in the inbox are not counted, as the note speaks of the
    // last removal alone.
    completed("work", bound + 3);
    list.deleteAllIn("Work");
    EXPECT_EQ(list.leftNote(), "3 tasks stay: the trash holds 50 at a time. Deleting again lets its oldest go.");
}

// The trash's bytes are said as its count is; a task too large for the trash says so at its row when trashed alone, below "Clear completed" when
// cleared.
TEST_F(TasksListStateTest, TheListSaysWhatTheTrashsBytesLeft)
{
    // The id supplies the rest: "work/older0.ics" gives list "work" and title "older0.ics". The
    // size is set before the refresh.
    const auto add = [this](const QString &id, qsizetype size, bool completed) {
        source.addItem(id, id.section('/', 0, 0), id.section('/', 1), std::nullopt, completed,
                       scheduler.now().addSecs(-3600));
        source.sizes.insert(id, size);
        store.refresh();
    };
    const auto rowNote = [this](const QString &id) {
        const int row = list.tasks()->indexOf("task:" + id);
        return row < 0 ? QString("no row") : list.tasks()->get(row).value("stayNote").toString();
    };
    for (int i = 0; i < 3; ++i) {
        add(QString("work/older%1.ics").arg(i), 100 * 1000, false);
        list.trash(QString("work/older%1.ics").arg(i));
    }
    // 1 MiB is 1,048,576 bytes, so ten tasks of 100,000 fit and an eleventh does not: 13 - 10 = 3
    // stay. The three older records must give way, or only seven would fit.
    for (int i = 0; i < 13; ++i)
        add(QString("inbox/done%1.ics").arg(i), 100 * 1000, true);
    list.clearCompleted();
    EXPECT_EQ(list.leftNote(),
              "3 completed tasks stay: the trash holds 1 MiB at a time. Clearing again lets its oldest "
              "go.");

    // 200,000 bytes is over 128 KiB (131,072), so this task cannot go even into an empty trash. It
    // is added before the spy starts, which leaves only the removal's signals to count.
    add("work/huge.ics", 200 * 1000, false);
    QSignalSpy notes(&list, &TasksListState::leftNoteChanged);
    list.trash("work/huge.ics");
    EXPECT_EQ(list.leftNote(), "") << "said at its row";
    EXPECT_EQ(notes.count(), 2) << "once as the removal starts, once as it ends";
    EXPECT_EQ(rowNote("work/huge.ics"), "It stays: the trash keeps no task over 128 KiB.");
    // This is one of the three the clear left. An empty string, not "no row", shows that it is
    // still listed and has no note of its own.
    EXPECT_EQ(rowNote("inbox/done10.ics"), "");

    add("inbox/huge.ics", 200 * 1000, true);
    list.clearCompleted();
    EXPECT_EQ(rowNote("work/huge.ics"), "") << "until the next removal";
    // Just one is counted: the three left earlier fit this time, and only the oversized task
    // stays.
    EXPECT_EQ(list.leftNote(), "1 completed task stays: the trash keeps no task over 128 KiB.");
}

// A task of a read-only list stays, and the list says why: below "Clear completed" for a clear or
// a Delete all, at the row for one task.
TEST_F(TasksListStateTest, TheListSaysWhatAReadOnlyListKept)
{
    const auto rowNote = [this](const QString &id) {
        const int row = list.tasks()->indexOf("task:" + id);
        return row < 0 ? QString("no row") : list.tasks()->get(row).value("stayNote").toString();
    };
    for (const char *name : {"a", "b"})
        source.addItem(QString("work/%1.ics").arg(name), "work", name, std::nullopt, true,
                       scheduler.now().addSecs(-3600));
    source.addItem("work/open.ics", "work", "open");
    source.addItem("inbox/done.ics", "inbox", "done", std::nullopt, true, scheduler.now().addSecs(-3600));
    // The second list is Work. Its tasks are added first, and the refresh below brings in both
    // them and the lost permission.
    source.lists[1].writable = false;
    store.refresh();

    list.clearCompleted();
    EXPECT_EQ(list.leftNote(), "2 completed tasks stay: \u201CWork\u201D is read-only.");
    list.trash("work/open.ics");
    EXPECT_EQ(list.leftNote(), "") << "said at its row";
    EXPECT_EQ(rowNote("work/open.ics"), "It stays: \u201CWork\u201D is read-only.");
    // Delete all takes open tasks too, so the count is the two completed ones plus the open one.
    list.deleteAllIn("Work");
    EXPECT_EQ(list.leftNote(), "3 tasks stay: \u201CWork\u201D is read-only.");

    source.addItem("inbox/done2.ics", "inbox", "done 2", std::nullopt, true, scheduler.now().addSecs(-3600));
    // With both lists read-only, the two completed tasks in Work and the new one in the inbox
    // stay. They come from more than one list, so the note names none.
    source.lists[0].writable = false;
    store.refresh();
    list.clearCompleted();
    EXPECT_EQ(list.leftNote(), "3 completed tasks stay: their lists are read-only.");
}
