#include "DS.h"
#include "FakeReminderSource.h"
#include "FakeUrlOpener.h"
#include "JsonCoding.h"
#include "Log.h"
#include "LogCapture.h"
#include "ManualScheduler.h"
#include "RemindersStore.h"
#include "TaskTrash.h"
#include "UserDefaults.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {
using Reminder = RemindersStore::Reminder;

class RemindersStoreTest : public testing::Test {
protected:
    void SetUp() override { scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC)); }
    QDateTime hours(double h) const { return scheduler.now().addSecs(qint64(h * 3600)); }
    QStringList ids() const
    {
        QStringList out;
        for (const auto &r : store.reminders())
            out.append(r.id);
        return out;
    }
    Reminder reminder(const QString &id) const
    {
        for (const auto &r : store.reminders()) {
            if (r.id == id)
                return r;
        }
        ADD_FAILURE() << "no reminder " << id.toStdString();
        return {};
    }
    // The trash lets its items go once its records are on disk.
    bool letGo(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return source.discarded.size() >= count; }, 5000);
    }
    QStringList trashTitles() const
    {
        QStringList out;
        for (const auto &t : store.trash())
            out.append(t.title);
        return out;
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    ManualScheduler scheduler;
    FakeReminderSource source;
    FakeUrlOpener opener;
    RemindersStore store{source, defaults, scheduler, &opener};
};

Reminder make(const QString &id, std::optional<QDateTime> due, bool completed = false)
{
    Reminder r;
    r.id = id;
    r.title = id;
    r.due = due;
    r.completed = completed;
    r.listName = "L";
    return r;
}
}

TEST_F(RemindersStoreTest, AccessFollowsTheFolderAndWatchesOnce)
{
    source.addList("a", "Work", "#FF0000");
    source.addItem("a/1.ics", "a", "One");
    store.start();
    EXPECT_EQ(store.access(), RemindersStore::Access::Granted);
    EXPECT_EQ(store.lists(), QStringList({"Work"}));

    source.access = false;
    store.start();
    EXPECT_EQ(store.access(), RemindersStore::Access::Denied);
    EXPECT_EQ(store.lists(), QStringList({"Work"})); // kept
    EXPECT_EQ(store.count(), 1);

    source.access = true;
    const int fetches = source.fetchCount;
    store.start();
    EXPECT_EQ(store.access(), RemindersStore::Access::Granted);
    EXPECT_EQ(source.fetchCount, fetches + 1);
    EXPECT_EQ(source.watchStarts, 1);

    // A change in the folder refreshes.
    source.addItem("a/2.ics", "a", "Two");
    source.announceChange();
    EXPECT_EQ(store.count(), 2);
}

// "Open Folder" goes through the opener; when nothing opens, the card says why and where the
// folder is, until the next try opens it.
TEST_F(RemindersStoreTest, AFolderThatDidNotOpenIsNamed)
{
    source.folderPath = dir.filePath("reminders");
    QSignalSpy problems(&store, &RemindersStore::openProblemChanged);
    opener.outcome = OpenOutcome::noApplication;
    store.openRemindersFolder();
    EXPECT_EQ(opener.folders, QStringList{source.folderPath});
    EXPECT_EQ(store.openProblem(),
              "Couldn't open the folder — no file manager is set up. It is at " + source.folderPath);
    opener.outcome = OpenOutcome::opened;
    store.openRemindersFolder();
    EXPECT_EQ(opener.folders.size(), 2);
    EXPECT_TRUE(store.openProblem().isEmpty());
    EXPECT_EQ(problems.count(), 2);
}

TEST_F(RemindersStoreTest, DeniedFromTheStartFetchesNothing)
{
    source.access = false;
    store.start();
    EXPECT_EQ(store.access(), RemindersStore::Access::Denied);
    EXPECT_EQ(source.fetchCount, 0);
    EXPECT_EQ(source.watchStarts, 0);
}

TEST_F(RemindersStoreTest, MapsTitlesListsAndColours)
{
    source.addList("a", "Work", "#1E90FF");
    source.addList("b", "Home", "not a colour");
    source.addList("c", "Short", "1e90ff"); // vdir colours carry the hash
    source.addItem("a/1.ics", "a", "");
    source.addItem("b/1.ics", "b", "Shop");
    source.addItem("c/1.ics", "c", "X");
    source.addItem("gone/1.ics", "gone", "Orphan");
    store.start();
    EXPECT_EQ(reminder("a/1.ics").title, "Reminder");
    EXPECT_EQ(reminder("a/1.ics").listColor, QColor(0x1e, 0x90, 0xff));
    EXPECT_EQ(reminder("b/1.ics").listColor, DS::batteryGreen());
    EXPECT_EQ(reminder("c/1.ics").listColor, DS::batteryGreen());
    EXPECT_EQ(reminder("gone/1.ics").listName, "Reminders");
    EXPECT_EQ(reminder("gone/1.ics").listColor, DS::batteryGreen());
}

TEST_F(RemindersStoreTest, SortsAllIncompleteBeforeKeepingEighty)
{
    source.addList("a", "L");
    // Delivered latest first: a cap before the sort would keep the 80 latest.
    for (int i = 99; i >= 0; --i)
        source.addItem(QString("a/%1.ics").arg(i, 3, 10, QChar('0')), "a", "t", hours(i + 1));
    source.addItem("a/done.ics", "a", "done", hours(-1), true, hours(-2));
    store.start();
    ASSERT_EQ(store.count(), 81);
    EXPECT_EQ(ids().first(), "a/000.ics");
    EXPECT_EQ(ids()[79], "a/079.ics");
    EXPECT_EQ(ids().last(), "a/done.ics"); // completed after every incomplete one
}

TEST_F(RemindersStoreTest, KeepsCompletionsOfTheLastSevenDays)
{
    source.addList("a", "L");
    source.addItem("a/old.ics", "a", "old", {}, true, hours(-7 * 24 - 1));
    source.addItem("a/recent.ics", "a", "recent", {}, true, hours(-6 * 24));
    source.addItem("a/open.ics", "a", "open");
    store.start();
    EXPECT_EQ(ids(), QStringList({"a/open.ics", "a/recent.ics"}));
    EXPECT_TRUE(store.hasCompleted());
}

TEST_F(RemindersStoreTest, StandardOrderKeepsTiesInFetchOrder)
{
    const auto sorted = RemindersStore::assemble(
        {make("none1", {}), make("t2", hours(2)), make("none2", {}), make("t1", hours(1)), make("t1b", hours(1))},
        {make("done", hours(-5), true)}, 80);
    QStringList out;
    for (const auto &r : sorted)
        out.append(r.id);
    EXPECT_EQ(out, QStringList({"t1", "t1b", "t2", "none1", "none2", "done"}));

    // Dues in other zones sort by the instant; an unreadable one first, as the date-time compares.
    const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    const auto zoned = RemindersStore::assemble(
        {make("utc13", noon.addSecs(3600)),
         make("east", QDateTime(QDate(2026, 12, 14), QTime(17, 30), Qt::OffsetFromUTC, 5 * 3600)),
         make("local", noon.toLocalTime()), make("bad", QDateTime())},
        {}, 80);
    out.clear();
    for (const auto &r : zoned)
        out.append(r.id);
    EXPECT_EQ(out, QStringList({"bad", "local", "east", "utc13"}));
}

TEST(RemindersStoreRules, DisplayOrderRanksIncompleteByHand)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    const auto order = RemindersStore::displayOrder(
        {make("done", now, true), make("a", now.addDays(1)), make("b", {}), make("c", now)}, {"b", "a", "b", "done"});
    QStringList out;
    for (const auto &r : order)
        out.append(r.id);
    EXPECT_EQ(out, QStringList({"b", "a", "c", "done"}));
}

TEST(RemindersStoreRules, ApplyingMove)
{
    const QStringList list{"A", "B", "C", "D"};
    struct Case {
        QString dragged, over;
        QStringList expected;
    };
    const Case cases[] = {
        {"A", "C", {"B", "C", "A", "D"}},
        {"D", "B", {"A", "D", "B", "C"}},
        {"A", "A", list},
        {"X", "B", list},
        {"A", "X", list},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemindersStore::applyingMove(list, c.dragged, c.over), c.expected) << c.dragged.toStdString();
}

TEST_F(RemindersStoreTest, ListsOfOneTitleFormOneGroup)
{
    source.addList("a", "Work", "#FF0000");
    source.addList("b", "Work", "#00FF00");
    source.addList("c", "Home");
    source.addItem("b/1.ics", "b", "from b", hours(1));
    source.addItem("a/1.ics", "a", "from a", hours(2));
    source.addItem("c/1.ics", "c", "home", hours(3));
    store.start();
    const auto groups = store.groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].name, "Work");
    EXPECT_EQ(groups[0].items.size(), 2);
    EXPECT_EQ(groups[0].color, QColor(0, 255, 0)); // its first item's list
    EXPECT_EQ(groups[1].name, "Home");
}

TEST_F(RemindersStoreTest, AddChoosesTheListAndKeepsTheMinute)
{
    source.addList("w", "Work");
    source.addList("r", "reminders");
    store.start();
    const QDateTime due(QDate(2026, 12, 15), QTime(14, 37, 45), Qt::LocalTime);
    EXPECT_TRUE(store.addReminder("To Work", QString("Work"), due));
    EXPECT_TRUE(store.addReminder("Nowhere", QString("No such list"), std::nullopt));
    EXPECT_EQ(source.items[0].listId, "w");
    EXPECT_EQ(source.items[0].due->time(), QTime(14, 37));
    EXPECT_EQ(source.items[1].listId, "r"); // the default: titled Reminders in any case
    EXPECT_EQ(store.count(), 2); // refreshed
}

TEST_F(RemindersStoreTest, AddWithoutAnyListMakesReminders)
{
    store.start();
    EXPECT_TRUE(store.addReminder("First", std::nullopt, std::nullopt));
    EXPECT_EQ(store.lists(), QStringList({"Reminders"}));
    EXPECT_EQ(store.count(), 1);
}

TEST_F(RemindersStoreTest, AddRefusedByAReadOnlyListOrAFailedWrite)
{
    source.addList("ro", "Reminders", {}, false);
    store.start();
    EXPECT_FALSE(store.addReminder("x", std::nullopt, std::nullopt));
    source.lists[0].writable = true;
    source.failAdds = true;
    store.refresh();
    EXPECT_FALSE(store.addReminder("x", std::nullopt, std::nullopt));
    EXPECT_TRUE(source.items.isEmpty());
}

// The default list stays put: the list the first task went to takes the next ones, whatever
// lists a sync brings later and however they sort, across a restart, until the user deletes it
// here (the rule chooses again, and that one stays) or picks another.
TEST(RemindersStoreDefaultList, StaysPutUntilGoneOrAnotherIsPicked)
{
    using Change = std::function<void(FakeReminderSource &, RemindersStore &)>;
    const auto lists = [](QStringList titles) {
        return [titles](FakeReminderSource &source, RemindersStore &) {
            for (const QString &title : titles)
                source.lists.prepend({title.toLower(), title, {}, true});
        };
    };
    const struct {
        const char *name;
        QStringList before;
        Change change;
        bool restart;
        QString first;
        QString next;
    } cases[] = {
        {"lists that sort first come later", {"shopping"}, lists({"Errands", "Inbox"}), false, "shopping", "shopping"},
        {"a Reminders list comes, then a restart", {"Work"}, lists({"Reminders"}), true, "Work", "Work"},
        {"a restart alone", {"Work", "Home"}, {}, true, "Work", "Work"},
        {"the first task made the list", {}, lists({"Errands", "reminders"}), true, "Reminders", "Reminders"},
        {"the list is deleted here",
         {"Work", "Home"},
         [](FakeReminderSource &, RemindersStore &store) { ASSERT_TRUE(store.deleteList("Work")); },
         true,
         "Work",
         "Home"},
        {"the user picks another",
         {"Work", "Home"},
         [](FakeReminderSource &, RemindersStore &store) { store.chooseDefaultList("Home"); },
         true,
         "Work",
         "Home"},
        {"a title no list has",
         {"Work", "Home"},
         [](FakeReminderSource &, RemindersStore &store) { store.chooseDefaultList("Errands"); },
         false,
         "Work",
         "Work"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath("defaults.json")};
        ManualScheduler scheduler;
        FakeReminderSource source;
        for (const QString &title : c.before)
            source.addList(title.toLower(), title);
        auto store = std::make_unique<RemindersStore>(source, defaults, scheduler);
        store->start();
        const auto addedTo = [&source](const QString &title) {
            for (const ReminderItem &item : source.items) {
                for (const ReminderList &list : source.lists) {
                    if (item.title == title && list.id == item.listId)
                        return list.title;
                }
            }
            return QString("nowhere");
        };
        ASSERT_TRUE(store->addReminder("First", std::nullopt, std::nullopt));
        EXPECT_EQ(addedTo("First"), c.first);
        if (c.change)
            c.change(source, *store);
        if (c.restart) {
            store.reset();
            store = std::make_unique<RemindersStore>(source, defaults, scheduler);
            store->start();
        } else {
            store->refresh();
        }
        EXPECT_EQ(store->defaultListTitle(), c.next);
        ASSERT_TRUE(store->addReminder("Next", std::nullopt, std::nullopt));
        EXPECT_EQ(addedTo("Next"), c.next);
        // The one that took it is kept as the default, by its id.
        const auto next = std::find_if(source.items.cbegin(), source.items.cend(),
                                       [](const ReminderItem &item) { return item.title == "Next"; });
        ASSERT_NE(next, source.items.cend());
        EXPECT_EQ(defaults.stringValue(RemindersStore::defaultListKey), next->listId);
    }
}

// A kept default the read does not show (its folder not mounted yet, or gone elsewhere) keeps its
// place: the add bar names it, a task for it is refused (the bar keeps it) rather than sent to
// another list or a list made for it, a task for a list chosen goes there, and once the list is
// back the next task goes to it.
TEST(RemindersStoreDefaultList, AnUnseenDefaultKeepsItsPlace)
{
    const struct {
        const char *name;
        QStringList unseen; // ids
    } cases[] = {
        {"another list is there", {"work"}},
        {"no list is there", {"work", "home"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath("defaults.json")};
        ManualScheduler scheduler;
        FakeReminderSource source;
        source.addList("home", "Home");
        source.addList("work", "Work");
        auto store = std::make_unique<RemindersStore>(source, defaults, scheduler);
        store->start();
        store->chooseDefaultList("Work");
        const QList<ReminderList> all = source.lists;
        source.lists.removeIf([&](const ReminderList &l) { return c.unseen.contains(l.id); });
        store = std::make_unique<RemindersStore>(source, defaults, scheduler);
        store->start();

        EXPECT_EQ(store->defaultListTitle(), "Work");
        EXPECT_TRUE(store->defaultListMissing());
        EXPECT_FALSE(store->addReminder("Unsent", std::nullopt, std::nullopt));
        EXPECT_TRUE(source.items.isEmpty());
        EXPECT_EQ(source.lists.size(), all.size() - c.unseen.size()) << "no list made";
        EXPECT_EQ(defaults.stringValue(RemindersStore::defaultListKey), QString("work"));
        if (!c.unseen.contains("home")) {
            ASSERT_TRUE(store->addReminder("Chosen", QString("Home"), std::nullopt));
            EXPECT_EQ(source.items.last().listId, "home");
            EXPECT_EQ(defaults.stringValue(RemindersStore::defaultListKey), QString("work"));
        }

        source.lists = all;
        store->refresh();
        EXPECT_FALSE(store->defaultListMissing());
        ASSERT_TRUE(store->addReminder("Next", std::nullopt, std::nullopt));
        EXPECT_EQ(source.items.last().listId, "work");
    }
}

// Until the lists are read, where a task goes is unknown: an add waits for the first read
// (taken, nothing written, no list made) and then goes where the read says, or is told it did
// not land; only a read that finds no list makes one. A quit before the read tells each that it
// did not land.
TEST(RemindersStoreFirstRead, AnAddWaitsForTheFirstRead)
{
    const struct {
        const char *name;
        QList<ReminderList> lists;
        QString kept; // the default kept by an earlier run
        std::optional<QString> chosen;
        std::optional<bool> landed; // as told
        QString addedTo;
        bool quit;
    } cases[] = {
        {"the user's lists", {{"w", "Work", {}, true}, {"h", "Home", {}, true}}, {}, std::nullopt, true, "w", false},
        {"a kept default", {{"w", "Work", {}, true}, {"h", "Home", {}, true}}, "h", std::nullopt, true, "h", false},
        {"a list chosen", {{"w", "Work", {}, true}, {"h", "Home", {}, true}}, "w", QString("Home"), true, "h", false},
        {"no list at all", {}, {}, std::nullopt, true, "Reminders", false},
        {"a read-only default", {{"r", "Reminders", {}, false}}, {}, std::nullopt, false, {}, false},
        {"a quit before the read", {{"w", "Work", {}, true}}, {}, std::nullopt, false, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath("defaults.json")};
        if (!c.kept.isEmpty())
            defaults.setString(RemindersStore::defaultListKey, c.kept);
        ManualScheduler scheduler;
        FakeReminderSource source;
        source.lists = c.lists;
        source.holdFetches = true;
        RemindersStore store{source, defaults, scheduler};
        store.start();
        std::optional<bool> told;
        EXPECT_TRUE(store.addReminder("Buy milk", c.chosen, std::nullopt, [&told](bool landed) { told = landed; }));
        EXPECT_TRUE(source.items.isEmpty());
        EXPECT_EQ(source.lists, c.lists) << "no list made before the read";
        EXPECT_EQ(defaults.stringValue(RemindersStore::defaultListKey).value_or(QString()), c.kept);
        EXPECT_EQ(told, std::nullopt);

        if (c.quit)
            store.flush();
        source.holdFetches = false;
        source.answerFetches();
        EXPECT_EQ(told, c.landed);
        QString addedTo;
        for (const ReminderItem &item : source.items) {
            for (const ReminderList &list : source.lists) {
                if (list.id == item.listId)
                    addedTo = c.lists.contains(list) ? list.id : list.title;
            }
        }
        EXPECT_EQ(addedTo, c.addedTo);
        EXPECT_EQ(source.lists.size(), std::max<qsizetype>(c.lists.size(), c.addedTo == "Reminders" ? 1 : 0));
    }
}

// The list a task went to as the default is kept as it once the task is there: one that never
// lands leaves nothing kept, and the next task's list stays free to choose.
TEST_F(RemindersStoreTest, TheDefaultIsKeptOnceTheTaskLanded)
{
    for (const bool lands : {false, true}) {
        SCOPED_TRACE(lands ? "lands" : "does not land");
        source.lists = {{"w", "Work", {}, true}, {"h", "Home", {}, true}};
        source.holdAdds = true;
        store.start();
        ASSERT_TRUE(store.addReminder("Buy milk", std::nullopt, std::nullopt));
        EXPECT_FALSE(defaults.contains(RemindersStore::defaultListKey)) << "handed over, not landed";
        std::exchange(source.heldAdds, {}).first()(lands);
        EXPECT_EQ(defaults.stringValue(RemindersStore::defaultListKey),
                  lands ? std::optional<QString>("w") : std::nullopt);
    }
}

// A list chosen for one task (not the add bar's) leaves the default as it is: a restore into
// the list it came from moves nothing.
TEST_F(RemindersStoreTest, ATaskIntoAChosenListLeavesTheDefault)
{
    source.addList("w", "Work");
    source.addList("h", "Home");
    store.start();
    ASSERT_TRUE(store.addReminder("Chosen", QString("Home"), std::nullopt));
    EXPECT_FALSE(defaults.contains(RemindersStore::defaultListKey));
    ASSERT_TRUE(store.addReminder("Default", std::nullopt, std::nullopt));
    EXPECT_EQ(source.items[1].listId, "w");
    EXPECT_EQ(defaults.stringValue(RemindersStore::defaultListKey), QString("w"));
}

TEST_F(RemindersStoreTest, ToggleMovesTheEntryAndAFailedOneKeepsItsState)
{
    source.addList("a", "L");
    source.addItem("a/1.ics", "a", "one", hours(1));
    source.addItem("a/2.ics", "a", "two", hours(2));
    store.start();
    store.toggle(reminder("a/1.ics"));
    EXPECT_EQ(ids(), QStringList({"a/2.ics", "a/1.ics"}));
    EXPECT_TRUE(reminder("a/1.ics").completed);

    source.failingToggles.insert("a/2.ics");
    QSignalSpy spy(&store, &RemindersStore::remindersChanged);
    store.toggle(reminder("a/2.ics"));
    EXPECT_FALSE(reminder("a/2.ics").completed);
    EXPECT_EQ(spy.count(), 0);

    // Deleted elsewhere: nothing changes.
    Reminder gone = make("a/9.ics", {});
    store.toggle(gone);
    EXPECT_EQ(store.count(), 2);
}

TEST_F(RemindersStoreTest, RemovalsArchiveOnlyWhatIsGone)
{
    source.addList("a", "Work");
    source.addList("b", "Home");
    source.addItem("a/1.ics", "a", "w1", hours(1));
    source.addItem("a/2.ics", "a", "w2", hours(2), true, hours(-1));
    source.addItem("a/3.ics", "a", "w3", hours(3), true, hours(-1));
    source.addItem("b/1.ics", "b", "h1", hours(4));
    store.start();

    source.failingRemovals.insert("a/3.ics");
    store.clearCompleted();
    EXPECT_EQ(ids(), QStringList({"a/1.ics", "b/1.ics", "a/3.ics"})); // the failed one stays
    EXPECT_EQ(trashTitles(), QStringList({"w2"}));

    store.deleteAll("Work");
    EXPECT_EQ(ids(), QStringList({"b/1.ics", "a/3.ics"}));
    EXPECT_EQ(trashTitles(), QStringList({"w1", "w2"}));

    store.trashTask(reminder("a/3.ics"));
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(store.trashCount(), 2);

    store.trashTask(reminder("b/1.ics"));
    EXPECT_EQ(ids(), QStringList({"a/3.ics"}));
    EXPECT_EQ(trashTitles(), QStringList({"h1", "w1", "w2"}));
}

TEST_F(RemindersStoreTest, OneActionRemovesOnlyWhatTheTrashCanKeep)
{
    source.addList("a", "Work");
    for (int i = 0; i < TaskTrash::countLimit + 5; ++i)
        source.addItem(QStringLiteral("a/%1.ics").arg(i), "a", QStringLiteral("t%1").arg(i), hours(1), true, hours(-1));
    store.start();

    store.clearCompleted();
    // Every removed file has its record; the ones past the bound are still there, not gone.
    EXPECT_EQ(store.trashCount(), TaskTrash::countLimit);
    EXPECT_EQ(store.count(), 5);
}

void PrintTo(const RemindersStore::LeftInPlace &left, std::ostream *out)
{
    *out << left.count << (left.completedOnly ? " completed" : " of a list") << (left.byBytes ? " by bytes" : "")
         << ", " << left.tooLarge << " too large " << left.taskId.toStdString();
}

// What one action left in place because the trash holds no more at a time is told until the next
// removal starts; an action within the bound, or one a quit stopped, tells nothing.
TEST(RemindersStoreLeft, AnActionPastTheTrashBoundSaysHowManyStay)
{
    using Left = RemindersStore::LeftInPlace;
    struct Case {
        const char *name;
        int completed; // in "Work", beside two open tasks there and one in "Home"
        bool clear; // Clear completed, else Delete all in "Work"
        bool quit; // the quit comes while the second task is on its way out
        std::optional<Left> left;
        int count; // tasks listed after it
    };
    const int bound = TaskTrash::countLimit;
    const Case cases[] = {
        {"clear past the bound", bound + 12, true, false, Left{12, true}, 15},
        {"clear one past the bound", bound + 1, true, false, Left{1, true}, 4},
        {"clear at the bound", bound, true, false, std::nullopt, 3},
        {"delete all past the bound", bound + 1, false, false, Left{3, false}, 4},
        {"delete all at the bound", bound - 2, false, false, std::nullopt, 1},
        {"clear stopped by the quit", bound + 12, true, true, std::nullopt, bound + 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath("defaults.json")};
        ManualScheduler scheduler;
        scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC));
        FakeReminderSource source;
        source.addList("a", "Work");
        source.addList("b", "Home");
        for (int i = 0; i < c.completed; ++i)
            source.addItem(QString("a/%1.ics").arg(i), "a", QString("t%1").arg(i), std::nullopt, true,
                           scheduler.now().addSecs(-3600));
        source.addItem("a/open1.ics", "a", "Open 1");
        source.addItem("a/open2.ics", "a", "Open 2");
        source.addItem("b/open.ics", "b", "Home 1");
        RemindersStore store{source, defaults, scheduler};
        store.start();
        QSignalSpy told(&store, &RemindersStore::leftInPlaceChanged);
        source.holdRemovals = c.quit;
        if (c.clear)
            store.clearCompleted();
        else
            store.deleteAll("Work");
        if (c.quit) {
            source.heldRemovals.takeFirst()();
            store.flush(); // the second task is on its way
            source.heldRemovals.takeFirst()();
            ASSERT_TRUE(source.heldRemovals.isEmpty());
        }
        EXPECT_EQ(store.leftInPlace(), c.left);
        EXPECT_EQ(told.count(), c.left ? 1 : 0);
        EXPECT_EQ(store.count(), c.count);
        if (!c.left || c.quit)
            continue;
        // The next removal starts with nothing told.
        store.trashTask(store.reminders().constLast());
        EXPECT_EQ(store.leftInPlace(), std::nullopt);
    }
}

TEST_F(RemindersStoreTest, CreateAndDeleteLists)
{
    source.addList("a", "Work");
    source.addList("b", "Twice");
    source.addList("c", "Twice");
    source.addList("ro", "Fixed", {}, false);
    store.start();
    EXPECT_EQ(store.createList("   "), std::nullopt);
    EXPECT_EQ(store.createList("work"), std::nullopt);
    EXPECT_EQ(store.createList("  Groceries \n"), QString("Groceries"));
    EXPECT_TRUE(store.lists().contains("Groceries"));

    EXPECT_FALSE(store.deleteList("Nope"));
    EXPECT_FALSE(store.deleteList("Twice")); // which one is meant is unknown
    EXPECT_FALSE(store.deleteList("Fixed"));
    EXPECT_TRUE(source.deletedLists.isEmpty());
    EXPECT_TRUE(store.deleteList("Work"));
    EXPECT_EQ(source.deletedLists, QStringList({"a"}));
    EXPECT_FALSE(store.lists().contains("Work"));
}

TEST_F(RemindersStoreTest, TrashKeepsTheFiftyNewestAndItsValue)
{
    source.addList("a", "L");
    for (int i = 0; i < 60; ++i)
        source.addItem(QString("a/%1.ics").arg(i), "a", QString("t%1").arg(i), hours(i + 1));
    store.start();
    for (int i = 0; i < 60; ++i)
        store.trashTask(reminder(QString("a/%1.ics").arg(i)));
    ASSERT_EQ(store.trashCount(), 50);
    EXPECT_EQ(store.trash().first().title, "t59");
    EXPECT_EQ(store.trash().last().title, "t10");
    ASSERT_TRUE(letGo(50)); // their files gone, the records' marks cleared

    // Written to the defaults, read back by a new store.
    FakeReminderSource other;
    RemindersStore again(other, defaults, scheduler);
    again.start();
    EXPECT_EQ(again.trash(), store.trash());
}

// A stored trash the store cannot read shows empty and stays as it was until the trash changes;
// then it is kept aside, never overwritten.
TEST(RemindersStoreTrash, AnUnreadableTrashIsSetAsideBeforeTheFirstSave)
{
    // The stored value, and what is set aside of it: data it cannot decode, or no data at all.
    const std::vector<std::pair<std::function<void(UserDefaults &)>, QByteArray>> cases{
        {[](UserDefaults &d) { d.setData(RemindersStore::trashKey, "not json"); }, "not json"},
        {[](UserDefaults &d) { d.setData(RemindersStore::trashKey, R"([{"id":"x","listName":"l"}])"); },
         R"([{"id":"x","listName":"l"}])"},
        {[](UserDefaults &d) {
             d.setData(RemindersStore::trashKey, R"([{"id":"x","title":"t","listName":"l","item":"not base64!"}])");
         },
         R"([{"id":"x","title":"t","listName":"l","item":"not base64!"}])"},
        {[](UserDefaults &d) {
             d.setData(RemindersStore::trashKey, R"([{"id":"x","title":"t","listName":"l","removing":"yes"}])");
         },
         R"([{"id":"x","title":"t","listName":"l","removing":"yes"}])"},
        {[](UserDefaults &d) { d.setString(RemindersStore::trashKey, "hand-edited"); }, "hand-edited"},
        {[](UserDefaults &d) { d.setInt(RemindersStore::trashKey, 7); }, "[7]"},
    };
    for (const auto &[stored, bad] : cases) {
        SCOPED_TRACE(bad.toStdString());
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath("defaults.json"));
        ManualScheduler scheduler;
        scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0, 5), Qt::UTC));
        FakeReminderSource source;
        source.addList("a", "L");
        source.addItem("a/1.ics", "a", "one");
        RemindersStore store(source, defaults, scheduler);
        stored(defaults);
        const QJsonValue before = defaults.value(RemindersStore::trashKey);
        store.start();
        EXPECT_EQ(store.trashCount(), 0);
        EXPECT_EQ(defaults.value(RemindersStore::trashKey), before) << "saved over at start";

        store.trashTask(store.reminders().first());
        EXPECT_EQ(TaskTrash::decode(*defaults.dataValue(RemindersStore::trashKey))->size(), 1);
        const QString aside =
            RemindersStore::trashKey + ".unreadable-" + scheduler.now().toLocalTime().toString("yyyyMMdd-HHmmss");
        EXPECT_EQ(defaults.dataValue(aside), bad);
    }
}

TEST_F(RemindersStoreTest, RestoreAndDeleteForeverGoByTheRecordsOwnId)
{
    source.addList("a", "Work");
    source.addItem("a/1.ics", "a", "Same", hours(1), true, hours(-1));
    source.addItem("a/2.ics", "a", "Same", hours(2));
    store.start();
    store.trashTask(reminder("a/1.ics"));
    store.trashTask(reminder("a/2.ics"));
    ASSERT_EQ(store.trashCount(), 2);
    ASSERT_TRUE(letGo(2));
    const auto first = store.trash()[0];
    const auto second = store.trash()[1];
    EXPECT_NE(first.id, second.id);

    store.deleteForever(first);
    EXPECT_EQ(store.trash(), QList<RemindersStore::Trashed>({second}));

    // Its list deleted in Halyn: the default list takes the same item, still ticked off.
    ASSERT_TRUE(store.deleteList("Work"));
    source.addList("b", "Reminders");
    store.refresh();
    store.restore(second);
    EXPECT_EQ(store.trashCount(), 0);
    ASSERT_EQ(source.items.size(), 1);
    EXPECT_EQ(source.items[0].id, "b/1.ics");
    EXPECT_EQ(source.items[0].title, "Same");
    EXPECT_TRUE(source.items[0].completed);

    // A failed restore leaves the record in the trash.
    store.trashTask(reminder(source.items[0].id));
    ASSERT_TRUE(letGo(3));
    source.failRestores = true;
    store.restore(store.trash()[0]);
    EXPECT_EQ(store.trashCount(), 1);
}

// A removal goes one task after another as the source answers: a task already on its way out is
// not asked for again, and the list and the trash change once, when the removal ends.
TEST_F(RemindersStoreTest, ARemovalOnItsWayAsksEachTaskOnceAndShowsItsEndOnce)
{
    source.addList("a", "Work");
    source.addItem("a/1.ics", "a", "Milk", hours(1), true, hours(-1));
    source.addItem("a/2.ics", "a", "Bread", hours(2), true, hours(-1));
    store.start();
    QSignalSpy trashChanges(&store, &RemindersStore::trashChanged);
    source.holdRemovals = true;
    store.clearCompleted();
    store.trashTask(reminder("a/1.ics"));
    store.clearCompleted();
    ASSERT_EQ(source.heldRemovals.size(), 1) << "one at a time, each once";
    source.heldRemovals.takeFirst()();
    ASSERT_EQ(source.heldRemovals.size(), 1);
    EXPECT_EQ(store.count(), 2) << "shown as it was until the removal ends";
    source.heldRemovals.takeFirst()();
    EXPECT_TRUE(source.heldRemovals.isEmpty());
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.trashCount(), 2);
    EXPECT_EQ(trashChanges.count(), 1);
}

// The record stays while its item is on its way back: a second click asks nothing more, and a
// restore that does not land leaves it for the next try.
TEST_F(RemindersStoreTest, ARecordLeavesTheTrashOnlyOnceItsItemIsBack)
{
    source.addList("a", "Work");
    source.addItem("a/1.ics", "a", "Milk");
    store.start();
    store.trashTask(reminder("a/1.ics"));
    ASSERT_EQ(store.trashCount(), 1);
    ASSERT_TRUE(letGo(1));
    source.holdRestores = true;
    store.restore(store.trash()[0]);
    store.restore(store.trash()[0]);
    ASSERT_EQ(source.heldRestores.size(), 1);
    EXPECT_EQ(store.trashCount(), 1);
    source.heldRestores.takeFirst()(false);
    EXPECT_EQ(store.trashCount(), 1) << "it did not land";

    store.restore(store.trash()[0]);
    ASSERT_EQ(source.heldRestores.size(), 1);
    source.holdRestores = false;
    source.heldRestores.takeFirst()(true);
    EXPECT_EQ(store.trashCount(), 0);
    ASSERT_EQ(store.count(), 1);
    EXPECT_EQ(store.reminders()[0].title, "Milk");
}

// Tasks added before the first list shows all go into the one list the first of them made.
TEST_F(RemindersStoreTest, TasksBeforeTheFirstListShowsMakeOneList)
{
    store.start();
    source.holdFetches = true;
    ASSERT_TRUE(store.addReminder("Milk", std::nullopt, std::nullopt));
    ASSERT_TRUE(store.addReminder("Bread", std::nullopt, std::nullopt));
    ASSERT_EQ(source.lists.size(), 1);
    source.answerFetches();
    ASSERT_TRUE(store.addReminder("Eggs", std::nullopt, std::nullopt));
    EXPECT_EQ(source.lists.size(), 1);
    ASSERT_EQ(source.items.size(), 3);
    for (const auto &item : source.items)
        EXPECT_EQ(item.listId, source.lists[0].id);
}

// Records an older version kept (title, list and due date, no item) still load and come back as
// a new task like the one trashed, in its list where there is one of that title.
TEST_F(RemindersStoreTest, AnOlderTrashStillRestores)
{
    source.addList("a", "Work");
    source.addList("b", "Reminders");
    const QDateTime due(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC);
    QJsonObject dated{{"id", "OLD-1"}, {"title", "Pay rent"}, {"listName", "Work"}};
    dated.insert("due", JsonCoding::encode(due));
    const QJsonObject gone{{"id", "OLD-2"}, {"title", "Call Ann"}, {"listName", "Gone"}};
    defaults.setData(RemindersStore::trashKey, JsonCoding::toBytes(QJsonArray{dated, gone}));
    store.start();
    ASSERT_EQ(store.trashCount(), 2);

    store.restore(store.trash()[1]);
    store.restore(store.trash()[0]);
    EXPECT_EQ(store.trashCount(), 0);
    ASSERT_EQ(source.items.size(), 2);
    EXPECT_EQ(source.items[0].title, "Call Ann");
    EXPECT_EQ(source.items[0].listId, "b");
    EXPECT_EQ(source.items[1].title, "Pay rent");
    EXPECT_EQ(source.items[1].listId, "a");
    EXPECT_EQ(source.items[1].due, due);

    // Such a record leaves the trash only once its new task landed, and is not asked twice.
    defaults.setData(RemindersStore::trashKey, JsonCoding::toBytes(QJsonArray{dated}));
    RemindersStore again(source, defaults, scheduler);
    again.start();
    ASSERT_EQ(again.trashCount(), 1);
    source.holdAdds = true;
    again.restore(again.trash()[0]);
    again.restore(again.trash()[0]);
    ASSERT_EQ(source.heldAdds.size(), 1);
    std::exchange(source.heldAdds, {}).first()(false);
    EXPECT_EQ(again.trashCount(), 1) << "its task never landed";
    ASSERT_TRUE(again.restoreNote());
    EXPECT_EQ(again.restoreNote()->kind, RemindersStore::RestoreNote::Kind::notWritten) << "nothing said";
    again.restore(again.trash()[0]);
    ASSERT_EQ(source.heldAdds.size(), 1);
    source.heldAdds.first()(true);
    EXPECT_EQ(again.trashCount(), 0);
    source.holdAdds = false;

    // Restored before the first read of the lists (a slow mount at start): into its own list
    // still, once the read shows it, not where a new task goes.
    source.items.clear();
    source.holdFetches = true;
    defaults.setData(RemindersStore::trashKey, JsonCoding::toBytes(QJsonArray{dated}));
    RemindersStore early(source, defaults, scheduler);
    early.start();
    early.restore(early.trash()[0]);
    source.answerFetches();
    ASSERT_EQ(source.items.size(), 1);
    EXPECT_EQ(source.items[0].listId, "a");
    EXPECT_EQ(early.trashCount(), 0);
}

TEST_F(RemindersStoreTest, DraggingReordersWithinOneListOfIncompleteReminders)
{
    source.addList("a", "Work");
    source.addList("b", "Home");
    source.addItem("a/A.ics", "a", "A", hours(1));
    source.addItem("a/B.ics", "a", "B", hours(2));
    source.addItem("a/C.ics", "a", "C", hours(3));
    source.addItem("a/D.ics", "a", "D", hours(4), true, hours(-1));
    source.addItem("b/X.ics", "b", "X", hours(5));
    defaults.setStringList(RemindersStore::orderKey, {"b/X.ics"});
    store.start();

    store.move("a/C.ics", "a/A.ics");
    EXPECT_EQ(store.manualOrder(), QStringList({"a/C.ics", "a/A.ics", "a/B.ics", "b/X.ics"}));
    EXPECT_EQ(defaults.stringListValue(RemindersStore::orderKey), store.manualOrder());

    const QStringList before = store.manualOrder();
    QSignalSpy spy(&store, &RemindersStore::manualOrderChanged);
    store.move("a/A.ics", "b/X.ics"); // another list
    store.move("a/A.ics", "a/D.ics"); // completed
    store.move("a/D.ics", "a/A.ics");
    store.move("a/A.ics", "a/A.ics");
    store.move("a/C.ics", "a/C.ics");
    store.move("a/Z.ics", "a/A.ics");
    EXPECT_EQ(store.manualOrder(), before);
    EXPECT_EQ(spy.count(), 0);

    store.moveToTop(reminder("a/B.ics"));
    EXPECT_EQ(store.manualOrder(), QStringList({"a/B.ics", "a/C.ics", "a/A.ics", "b/X.ics"}));
}

TEST_F(RemindersStoreTest, OrderIsPrunedOnlyByAFetchThatHasReminders)
{
    source.addList("a", "L");
    source.addItem("a/1.ics", "a", "one");
    defaults.setStringList(RemindersStore::orderKey, {"a/gone.ics", "a/1.ics"});
    source.holdFetches = true;
    store.start();
    EXPECT_EQ(store.manualOrder(), QStringList({"a/gone.ics", "a/1.ics"}));

    const auto items = source.items;
    source.items.clear();
    source.answerFetches(); // empty: the order stays
    EXPECT_EQ(store.manualOrder(), QStringList({"a/gone.ics", "a/1.ics"}));

    source.items = items;
    store.refresh();
    source.answerFetches();
    EXPECT_EQ(store.manualOrder(), QStringList({"a/1.ics"}));
    EXPECT_EQ(defaults.stringListValue(RemindersStore::orderKey), QStringList({"a/1.ics"}));
}

// An item leaves the source only once the trash's record of it is on disk. Until then the task
// shows in the trash, not in the list; restored meanwhile, it stays where it is; a record that
// could not be saved (a full disk, a read-only folder) or an item that changed since it was kept
// leaves the trash, and the task shows in its list again, as after a failed removal.
TEST(RemindersStoreTrash, AnItemGoesOnlyOnceItsRecordIsOnDisk)
{
    enum class Then { lands, restoredFirst, saveFails, itemChanged };
    for (const Then then : {Then::lands, Then::restoredFirst, Then::saveFails, Then::itemChanged}) {
        SCOPED_TRACE(int(then));
        QTemporaryDir dir;
        if (then == Then::saveFails) {
            QFile blocker(dir.filePath("config")); // no folder can be made there
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        UserDefaults defaults(dir.filePath("config/defaults.json"));
        ManualScheduler scheduler;
        FakeReminderSource source;
        source.addList("a", "Work");
        source.addItem("a/1.ics", "a", "Milk");
        source.addItem("a/2.ics", "a", "Bread");
        if (then == Then::itemChanged)
            source.failingDiscards.insert("a/1.ics");
        RemindersStore store(source, defaults, scheduler);
        store.start();
        store.trashTask(store.reminders().first());
        ASSERT_EQ(store.trashCount(), 1);
        ASSERT_EQ(store.count(), 1);
        EXPECT_TRUE(source.discarded.isEmpty()) << "let go before its record was saved";
        store.refresh();
        EXPECT_EQ(store.count(), 1) << "shown in the list while in the trash";
        if (then == Then::restoredFirst)
            store.restore(store.trash().first());
        bool told = false; // the store heard of the save before this
        defaults.whenSaved([&told](bool) { told = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 5000));
        QCoreApplication::processEvents();

        const bool gone = then == Then::lands;
        EXPECT_EQ(source.discarded,
                  then == Then::lands || then == Then::itemChanged ? QStringList{"a/1.ics"} : QStringList{});
        EXPECT_EQ(source.item("a/1.ics").has_value(), !gone);
        EXPECT_EQ(store.trashCount(), gone ? 1 : 0);
        EXPECT_EQ(store.count(), gone ? 1 : 2);
        if (then != Then::saveFails) {
            ASSERT_TRUE(defaults.synchronize());
            UserDefaults stored(dir.filePath("config/defaults.json"));
            EXPECT_EQ(TaskTrash::decode(*stored.dataValue(RemindersStore::trashKey))->size(), gone ? 1 : 0);
        }
    }
}

// A kill -9 between the trash's save and the files' going leaves tasks both in their list and in
// the trash, their records marked as under way. The next start finishes that removal before
// anything else can be removed: each item still as kept goes, once; one changed since stays, and
// its record leaves. A record not marked (a removal that finished) is never acted on, though its
// task came back (a backup, a sync). A Clear completed then has nothing of theirs to take again,
// so the older tasks only in the trash stay there; Restore brings an item back once.
TEST(RemindersStoreTrash, AStartFinishesARemovalCutShortBeforeAnyOther)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    ManualScheduler scheduler;
    scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC));
    FakeReminderSource source;
    source.addList("a", "Work");
    QList<TrashedTask> records; // newest first
    const auto keep = [&](const QString &name) {
        const QString id = "a/" + name + ".ics";
        source.addItem(id, "a", name, std::nullopt, true, scheduler.now().addSecs(-3600));
        source.remove(id, TaskTrash::itemLimit, [&](std::optional<KeptReminder> kept, bool) {
            ASSERT_TRUE(kept);
            records.prepend(
                {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, "Work", std::nullopt, *kept});
        });
    };
    for (int i = 0; i < 30; ++i)
        keep(QString("older%1").arg(i));
    const ReminderItem back = source.items.first();
    source.items = {back}; // their files went; the first came back from a backup
    QStringList cutShort;
    for (int i = 0; i < 20; ++i) {
        keep(QString("cut%1").arg(i));
        records.first().removing = true;
        cutShort.prepend(QString("a/cut%1.ics").arg(i));
    }
    source.failingDiscards.insert("a/cut0.ics"); // changed since it was kept
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode(records));

    RemindersStore store(source, defaults, scheduler);
    store.start();
    EXPECT_EQ(source.discarded, cutShort) << "each marked item still in its list goes, once";
    // The changed one stays in its list, and so does a task back from a backup.
    EXPECT_EQ(QStringList({store.reminders().value(0).title, store.reminders().value(1).title}),
              QStringList({"older0", "cut0"}));
    EXPECT_EQ(store.trashCount(), 49);
    EXPECT_TRUE(std::none_of(store.trash().cbegin(), store.trash().cend(), [](const TrashedTask &t) {
        return t.removing;
    })) << "a finished removal leaves its record unmarked";
    source.items.removeIf([](const ReminderItem &i) { return i.title == "older0"; });
    EXPECT_FALSE(std::any_of(store.trash().cbegin(), store.trash().cend(),
                             [](const TrashedTask &t) { return t.title == "cut0"; }));

    store.clearCompleted();
    store.start();
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.trashCount(), 50);
    for (int i = 0; i < 30; ++i) {
        const QString title = QString("older%1").arg(i);
        EXPECT_TRUE(std::any_of(store.trash().cbegin(), store.trash().cend(),
                                [&title](const TrashedTask &t) { return t.title == title; }))
            << title.toStdString() << " left the trash";
    }
    EXPECT_EQ(source.discarded.count("a/cut1.ics"), 1) << "a second start finishes nothing again";

    const QList<TrashedTask> trash = store.trash();
    for (const TrashedTask &record : trash) {
        if (record.title == "cut1") {
            store.restore(record);
            store.restore(record);
        }
    }
    EXPECT_EQ(std::count_if(source.items.cbegin(), source.items.cend(),
                            [](const ReminderItem &i) { return i.title == "cut1"; }),
              1);
    EXPECT_EQ(store.trashCount(), 49);
}

// Only a record marked as under way is finished, each by what was found where its item was: gone
// (its mark clears), another task there now (the record stays, the other task shows), the task
// changed since (the list's copy stays, the record leaves), nothing known (a read failed: still
// marked and hidden, tried again only once its list was missing and is back, or at the next
// start), its list missing (waits until the list appears). A Restore of a marked record writes
// nothing until the record is on disk unmarked, so no later start takes the item back.
TEST(RemindersStoreTrash, AMarkedRecordIsFinishedByWhatItsListHolds)
{
    using Discarded = ReminderSource::Discarded;
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    ManualScheduler scheduler;
    FakeReminderSource source;
    source.addList("a", "Work");
    QList<TrashedTask> records;
    for (const QString &id : {"a/gone.ics", "a/other.ics", "a/changed.ics", "a/unread.ics", "b/late.ics"}) {
        const QString title = id.section('/', 1).section('.', 0, 0);
        source.addItem(id, id.section('/', 0, 0), title);
        source.remove(id, TaskTrash::itemLimit, [&](std::optional<KeptReminder> kept, bool) {
            ASSERT_TRUE(kept);
            records.append({"R-" + title, title, "Work", std::nullopt, *kept, true});
        });
    }
    source.items.removeIf([](const ReminderItem &i) { return i.listId == "b"; }); // its list is not there yet
    source.discardVerdicts = {{"a/other.ics", Discarded::elsewhere},
                              {"a/changed.ics", Discarded::stays},
                              {"a/unread.ics", Discarded::unknown},
                              {"b/late.ics", Discarded::listMissing}};
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode(records));
    RemindersStore store(source, defaults, scheduler);
    const auto state = [&store] {
        QStringList out;
        for (const TrashedTask &t : store.trash())
            out.append(t.title + (t.removing ? "*" : ""));
        QStringList shown;
        for (const Reminder &r : store.reminders())
            shown.append(r.title);
        shown.sort();
        return QString(out.join(' ') + " | " + shown.join(' ')).toStdString();
    };

    store.start();
    EXPECT_EQ(source.discarded.join(' ').toStdString(), "a/gone.ics a/other.ics a/changed.ics a/unread.ics b/late.ics");
    EXPECT_EQ(state(), "gone other unread* late* | changed other");
    store.refresh();
    EXPECT_EQ(source.discarded.size(), 5) << "tried again with nothing changed";

    source.addList("b", "Later");
    source.addItem("b/late.ics", "b", "late");
    source.discardVerdicts.clear();
    store.refresh();
    EXPECT_EQ(source.discarded.last(), "b/late.ics") << "its list appeared";
    EXPECT_EQ(state(), "gone other unread* late | changed other");

    source.lists.removeIf([](const ReminderList &l) { return l.id == "a"; }); // a mount gone, then back
    store.refresh();
    EXPECT_EQ(source.discarded.size(), 6);
    source.addList("a", "Work");
    source.holdRestores = true;
    source.discardVerdicts.insert("a/unread.ics", Discarded::unknown);
    store.refresh();
    EXPECT_EQ(source.discarded.last(), "a/unread.ics") << "its list came back";
    EXPECT_EQ(state(), "gone other unread* late | changed other");

    store.restore(store.trash().at(2));
    EXPECT_TRUE(source.heldRestores.isEmpty()) << "written back while its record was still marked on disk";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source.heldRestores.isEmpty(); }, 5000));
    UserDefaults stored(dir.filePath("defaults.json"));
    const auto onDisk = TaskTrash::decode(*stored.dataValue(RemindersStore::trashKey));
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(std::none_of(onDisk->cbegin(), onDisk->cend(), [](const TrashedTask &t) { return t.removing; }));
}

// A Restore asked for before the lists were first read (just after the start, a slow folder)
// waits for them: it would otherwise make a list of its own beside the task's own list.
TEST(RemindersStoreTrash, ARestoreBeforeTheListsAreReadWaitsForThem)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    ManualScheduler scheduler;
    FakeReminderSource source;
    source.addList("a", "Work");
    source.addItem("a/milk.ics", "a", "Milk");
    QList<TrashedTask> records;
    source.remove("a/milk.ics", TaskTrash::itemLimit, [&](std::optional<KeptReminder> kept, bool) {
        ASSERT_TRUE(kept);
        records.append({"R-MILK", "Milk", "Work", std::nullopt, *kept});
    });
    source.items.clear();
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode(records));
    source.holdFetches = true;
    RemindersStore store(source, defaults, scheduler);
    store.start();
    store.restore(store.trash().first());
    EXPECT_EQ(source.lists.size(), 1) << "a list was made for the restore";
    EXPECT_TRUE(source.items.isEmpty());
    source.holdFetches = false;
    source.answerFetches();
    ASSERT_EQ(source.items.size(), 1);
    EXPECT_EQ(source.items.first().id, "a/milk.ics");
    EXPECT_EQ(source.lists.size(), 1);
    EXPECT_EQ(store.trashCount(), 0);
}

// The trash's bytes bound one action as its count does, and what it leaves in place is said; a
// task larger than the trash keeps of one item
// stays and says so at its row when trashed alone.
TEST(RemindersStoreLeft, TheTrashsBytesAndATaskTooLargeAreSaid)
{
    using Left = RemindersStore::LeftInPlace;
    const qsizetype big = 100 * 1000; // about 100 kB: ten fill the trash's bytes
    const qsizetype huge = 200 * 1000; // over what the trash keeps of one item
    struct Case {
        const char *name;
        int older; // big tasks trashed one by one before
        int bigDone; // completed in "Work"
        int hugeDone;
        bool clear; // Clear completed, else Delete all in "Work"; no completed: the one huge task trashed alone
        std::optional<Left> left;
        int trashCount;
        int count; // tasks listed after it
    };
    const Case cases[] = {
        {"clear past the bytes", 3, 13, 0, true, Left{3, true, true, 0, {}}, 10, 3},
        {"delete all past the bytes", 0, 12, 0, false, Left{2, false, true, 0, {}}, 10, 2},
        {"clear with one too large", 1, 2, 1, true, Left{0, true, false, 1, {}}, 3, 1},
        {"one task too large", 0, 0, 1, false, Left{0, false, false, 1, "a/huge0.ics"}, 0, 1},
        {"clear within the bytes", 2, 5, 0, true, std::nullopt, 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath("defaults.json")};
        ManualScheduler scheduler;
        scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC));
        FakeReminderSource source;
        source.addList("a", "Work");
        source.addList("b", "Home");
        const auto add = [&](const QString &id, qsizetype size, bool completed) {
            source.addItem(id, id.section('/', 0, 0), id.section('/', 1), std::nullopt, completed,
                           scheduler.now().addSecs(-3600));
            source.sizes.insert(id, size);
        };
        for (int i = 0; i < c.older; ++i)
            add(QString("b/older%1.ics").arg(i), big, false);
        for (int i = 0; i < c.bigDone; ++i)
            add(QString("a/big%1.ics").arg(i), big, true);
        for (int i = 0; i < c.hugeDone; ++i)
            add(QString("a/huge%1.ics").arg(i), huge, c.bigDone > 0);
        RemindersStore store{source, defaults, scheduler};
        store.start();
        for (int i = 0; i < c.older; ++i) {
            const QList<Reminder> shown = store.reminders(); // a trash changes the list at once
            for (const Reminder &r : shown) {
                if (r.id == QString("b/older%1.ics").arg(i))
                    store.trashTask(r);
            }
        }
        ASSERT_EQ(store.trashCount(), c.older);
        ASSERT_EQ(store.leftInPlace(), std::nullopt);
        if (c.bigDone == 0)
            store.trashTask(store.reminders().first());
        else if (c.clear)
            store.clearCompleted();
        else
            store.deleteAll("Work");
        EXPECT_EQ(store.leftInPlace(), c.left);
        EXPECT_EQ(store.trashCount(), c.trashCount);
        EXPECT_EQ(store.count(), c.count) << "what stays is still listed";
    }
}

namespace {
// The records of items of the fake source, as a removal keeps them, marked or not; the items
// stay where they are (a removal cut short) unless taken away after.
QList<TrashedTask> kept(FakeReminderSource &source, const QStringList &ids, const QString &listName, bool marked)
{
    QList<TrashedTask> records;
    for (const QString &id : ids) {
        source.remove(id, TaskTrash::itemLimit, [&](std::optional<KeptReminder> item, bool) {
            ASSERT_TRUE(item && !item->content.isEmpty()) << id.toStdString();
            const QString title = source.item(id)->title;
            records.append({"R-" + title.toUpper(), title, listName, std::nullopt, *item, marked});
        });
    }
    return records;
}

Reminder reminderOf(const RemindersStore &store, const QString &title)
{
    for (const Reminder &r : store.reminders()) {
        if (r.title == title)
            return r;
    }
    ADD_FAILURE() << "no task " << title.toStdString();
    return {};
}

QStringList itemIds(const FakeReminderSource &source)
{
    QStringList out;
    for (const ReminderItem &item : source.items)
        out.append(item.id);
    out.sort();
    return out;
}
}

// A Restore whose list is not seen (a late mount, a folder that cannot be read) writes nowhere
// else: the task would be in two lists once its list is back. It waits, its record kept and
// still marked, the trash says so, and it goes back into its own list once a read sees it, as
// what is still there (no file let go first). Only a list the user deleted in Halyn sends its
// tasks elsewhere: into the list where a new task goes (here the first).
TEST(RemindersStoreTrash, ARestoreWaitsForItsListUnlessTheUserDeletedIt)
{
    using Note = RemindersStore::RestoreNote;
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    ManualScheduler scheduler;
    FakeReminderSource source;
    source.addList("a", "Work");
    source.addList("b", "Home");
    source.addList("c", "Errands");
    source.addItem("a/milk.ics", "a", "Milk");
    source.addItem("c/tea.ics", "c", "Tea");
    const QList<TrashedTask> records =
        kept(source, {"a/milk.ics"}, "Work", true) + kept(source, {"c/tea.ics"}, "Errands", false);
    source.items.removeIf([](const ReminderItem &i) { return i.id == "c/tea.ics"; });
    const QList<ReminderList> all = source.lists;
    const QList<ReminderItem> held = source.items;
    source.lists.removeIf([](const ReminderList &l) { return l.id == "a"; }); // not mounted yet
    source.items.removeIf([](const ReminderItem &i) { return i.listId == "a"; });
    source.discardVerdicts.insert("a/milk.ics", ReminderSource::Discarded::listMissing);
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode(records));
    RemindersStore store(source, defaults, scheduler);
    store.start();
    ASSERT_EQ(store.trashCount(), 2);

    store.restore(store.trash().first());
    EXPECT_EQ(itemIds(source), QStringList()) << "written into another list";
    EXPECT_EQ(store.trashCount(), 2);
    EXPECT_TRUE(store.trash().first().removing) << "its mark's wait ended by a Restore that wrote nothing";
    EXPECT_EQ(store.restoreNote(), (Note{Note::Kind::waitingForList, "R-MILK", "Milk", "Work", {}}));
    store.refresh();
    EXPECT_EQ(itemIds(source), QStringList());

    source.lists = all; // mounted, the file still there
    source.items = held;
    source.discardVerdicts.clear();
    store.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.trashCount() == 1; }, 5000));
    EXPECT_EQ(itemIds(source), QStringList({"a/milk.ics"}));
    EXPECT_EQ(source.discarded, QStringList({"a/milk.ics"})) << "let go again before it was put back";
    EXPECT_EQ(store.restoreNote(), std::nullopt) << "it waits no more";

    ASSERT_TRUE(store.deleteList("Errands"));
    store.restore(store.trash().first());
    EXPECT_EQ(itemIds(source), QStringList({"a/milk.ics", "a/tea.ics"})) << "not where a new task goes";
    EXPECT_EQ(store.trashCount(), 0);
}

// A task of a list the user deleted goes back where a new task goes; when that is a kept default
// merely unseen now (a late mount), it waits for that list, says so, and lands there once it is
// read, never in some other list.
TEST(RemindersStoreTrash, ARestoreOfADeletedListWaitsForAnUnseenDefault)
{
    using Note = RemindersStore::RestoreNote;
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    ManualScheduler scheduler;
    FakeReminderSource source;
    source.addList("a", "Work");
    source.addList("b", "Home");
    source.addList("c", "Errands");
    source.addItem("c/soap.ics", "c", "Soap");
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode(kept(source, {"c/soap.ics"}, "Errands", false)));
    source.items.clear();
    defaults.setString(RemindersStore::defaultListKey, "b");
    defaults.setString(RemindersStore::defaultListTitleKey, "Home");
    RemindersStore store(source, defaults, scheduler);
    store.start();
    ASSERT_TRUE(store.deleteList("Errands"));
    const QList<ReminderList> mounted = source.lists;
    source.lists.removeIf([](const ReminderList &l) { return l.id == "b"; });
    store.refresh();

    store.restore(store.trash().first());
    EXPECT_EQ(itemIds(source), QStringList()) << "written into another list";
    EXPECT_EQ(store.trashCount(), 1);
    ASSERT_TRUE(store.restoreNote());
    EXPECT_EQ(store.restoreNote()->kind, Note::Kind::waitingForList);
    EXPECT_EQ(store.restoreNote()->list, "Home");

    source.lists = mounted;
    store.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.trashCount() == 0; }, 5000));
    ASSERT_EQ(source.items.size(), 1);
    EXPECT_EQ(source.items.first().listId, "b");
}

// A Restore of a marked record first saves it unmarked; when that save fails (a read-only or
// full configuration folder) the Restore is refused, and so is every one after it: the trash
// keeps the record marked in memory as on disk, its task hidden, and says why. Nothing is
// written back for the next start to take again.
TEST(RemindersStoreTrash, ARestoreTheTrashCannotRecordIsRefusedEveryTime)
{
    using Note = RemindersStore::RestoreNote;
    QTemporaryDir dir;
    const QString config = dir.filePath("config");
    const QString file = config + "/defaults.json";
    FakeReminderSource source;
    source.addList("a", "Work");
    QStringList ids;
    for (const char *name : {"milk", "bread", "eggs"}) {
        ids.append(QString("a/%1.ics").arg(name));
        source.addItem(ids.last(), "a", name);
    }
    const QList<TrashedTask> records = kept(source, ids, "Work", true);
    {
        UserDefaults first(file);
        first.setData(RemindersStore::trashKey, TaskTrash::encode(records));
        ASSERT_TRUE(first.synchronize());
    }
    for (const QString &id : ids) // the list could not be read at the start
        source.discardVerdicts.insert(id, ReminderSource::Discarded::unknown);
    UserDefaults defaults(file);
    ASSERT_TRUE(QDir(dir.path()).rename("config", "config.away"));
    QFile blocker(config); // no folder can be made there
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ManualScheduler scheduler;
    RemindersStore store(source, defaults, scheduler);
    store.start();
    ASSERT_EQ(store.trashCount(), 3);
    ASSERT_EQ(store.count(), 0);
    source.discardVerdicts.clear();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QList<TrashedTask> trash = store.trash();
        for (const TrashedTask &record : trash)
            store.restore(record);
        const auto allMarked = [&store] {
            return store.trashCount() == 3
                   && std::all_of(store.trash().cbegin(), store.trash().cend(),
                                  [](const TrashedTask &t) { return t.removing; });
        };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return store.restoreNote() && store.restoreNote()->kind == Note::Kind::trashNotSaved && allMarked();
            },
            5000));
        QCoreApplication::processEvents();
        ASSERT_TRUE(store.restoreNote());
        EXPECT_EQ(store.restoreNote()->file, file);
        EXPECT_TRUE(allMarked());
        EXPECT_EQ(store.count(), 0) << "shown while marked";
        EXPECT_EQ(itemIds(source).size(), 3);
    }

    // Deleted for good before the Restore's failed save answers: with no record left to mark
    // again, the task shows in its list rather than hide with nothing in the trash.
    const TrashedTask milk = store.trash().first();
    store.restore(milk);
    store.deleteForever(milk);
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.count() == 1; }, 5000)) << "hidden with no record";
    EXPECT_EQ(store.trashCount(), 2);

    // A failed save still on the pool would make the folder where the blocker was.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(QFile::remove(config));
    ASSERT_TRUE(QDir(dir.path()).rename("config.away", "config"));
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults stored(file);
    QList<TrashedTask> left = records;
    left.removeIf([&milk](const TrashedTask &t) { return t.id == milk.id; });
    EXPECT_EQ(TaskTrash::decode(*stored.dataValue(RemindersStore::trashKey)), left) << "memory and disk differ";
}

// Delete forever and Empty trash are for good in every state of a removal: one a start found cut
// short and had not finished, one whose file's read found nothing yet, one on its way, one of
// this run whose save had not landed. Each file still byte for byte as kept goes all the same;
// one that cannot be judged shows its task again, never hidden without a record.
TEST(RemindersStoreTrash, DeletedForGoodARemovalUnderWayStillEndsOrShowsItsTask)
{
    using Discarded = ReminderSource::Discarded;
    enum class Removal { cutShort, noVerdict, thisRun };
    struct Case {
        const char *name;
        Removal removal;
        bool emptyTrash; // else Delete forever of each
        std::optional<Discarded> thenRead; // what the read finds once deleted for good (gone when none)
        QStringList discarded; // each let go, in order
        int shown;
    };
    const QStringList three{"a/1.ics", "a/2.ics", "a/3.ics"};
    const Case cases[] = {
        {"cut short, emptied", Removal::cutShort, true, {}, three, 0},
        {"cut short, deleted forever", Removal::cutShort, false, {}, three, 0},
        {"no verdict yet, then read", Removal::noVerdict, true, {}, three + three, 0},
        {"no verdict yet, still unread", Removal::noVerdict, false, Discarded::unknown, three + three, 3},
        {"cut short, unread", Removal::cutShort, true, Discarded::unknown, three, 3},
        {"cut short, list gone", Removal::cutShort, false, Discarded::listMissing, three, 3},
        {"this run, unread", Removal::thisRun, true, Discarded::unknown, three, 3},
        {"this run, changed since", Removal::thisRun, false, Discarded::stays, three, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath("defaults.json"));
        ManualScheduler scheduler;
        scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC));
        FakeReminderSource source;
        source.addList("a", "Work");
        for (const QString &id : three)
            source.addItem(id, "a", id.section('/', 1, 1).section('.', 0, 0), std::nullopt, true,
                           scheduler.now().addSecs(-3600));
        if (c.removal != Removal::thisRun)
            defaults.setData(RemindersStore::trashKey, TaskTrash::encode(kept(source, three, "Work", true)));
        if (c.removal == Removal::noVerdict) {
            for (const QString &id : three)
                source.discardVerdicts.insert(id, Discarded::unknown);
        }
        source.holdDiscards = c.removal == Removal::cutShort; // the first on its way, the others after it
        RemindersStore store(source, defaults, scheduler);
        store.start();
        if (c.removal == Removal::thisRun)
            store.clearCompleted(); // its save not landed yet
        ASSERT_EQ(store.trashCount(), 3);
        ASSERT_EQ(store.count(), 0);
        source.discardVerdicts.clear();
        for (const QString &id : three) {
            if (c.thenRead)
                source.discardVerdicts.insert(id, *c.thenRead);
        }
        if (c.emptyTrash) {
            store.emptyTrash();
        } else {
            const QList<TrashedTask> trash = store.trash();
            for (const TrashedTask &record : trash)
                store.deleteForever(record);
        }
        ASSERT_EQ(store.trashCount(), 0);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                while (!source.heldDiscards.isEmpty())
                    source.heldDiscards.takeFirst()();
                return source.discarded.size() >= c.discarded.size();
            },
            5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(source.discarded, c.discarded);
        EXPECT_EQ(store.count(), c.shown);
        EXPECT_EQ(int(source.items.size()), c.shown);
    }
}

// A task of a read-only list stays where it is, and the action says so where the user acted:
// below "Clear completed" for a clear or a Delete all, at its row for one task, in the trash for
// a Restore (which writes into no other list); each also in the log.
TEST(RemindersStoreLeft, AReadOnlyListSaysSo)
{
    using Left = RemindersStore::LeftInPlace;
    using Note = RemindersStore::RestoreNote;
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    ManualScheduler scheduler;
    scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC));
    FakeReminderSource source;
    source.addList("a", "Work");
    source.addList("r", "Shared");
    const QDateTime done = scheduler.now().addSecs(-3600);
    source.addItem("a/done.ics", "a", "Done here", std::nullopt, true, done);
    source.addItem("r/done1.ics", "r", "Done there", std::nullopt, true, done);
    source.addItem("r/done2.ics", "r", "Also done there", std::nullopt, true, done);
    source.addItem("r/open.ics", "r", "Open there");
    source.addItem("r/old.ics", "r", "Trashed before");
    RemindersStore store(source, defaults, scheduler);
    store.start();
    store.trashTask(reminderOf(store, "Trashed before"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source.item("r/old.ics"); }, 5000));
    source.lists[1].writable = false; // shared read-only since
    store.refresh();

    LogCapture log;
    store.clearCompleted();
    EXPECT_EQ(store.leftInPlace(), (Left{0, true, false, 0, {}, 2, {"Shared"}}));
    store.trashTask(reminderOf(store, "Open there"));
    EXPECT_EQ(store.leftInPlace(), (Left{0, false, false, 0, "r/open.ics", 1, {"Shared"}}));
    store.deleteAll("Shared");
    EXPECT_EQ(store.leftInPlace(), (Left{0, false, false, 0, {}, 3, {"Shared"}}));
    const qsizetype said = log.lines().size();

    const TrashedTask old = store.trash().constLast();
    ASSERT_EQ(old.title, "Trashed before");
    store.restore(old);
    EXPECT_EQ(store.restoreNote(), (Note{Note::Kind::readOnlyList, old.id, "Trashed before", "Shared", {}}));
    EXPECT_FALSE(std::any_of(source.items.cbegin(), source.items.cend(), [](const ReminderItem &i) {
        return i.title == "Trashed before";
    })) << "written into another list";
    EXPECT_EQ(store.trashCount(), 2);
    EXPECT_EQ(said, 3) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.lines().size(), 4) << log.lines().join('\n').toStdString();
}
