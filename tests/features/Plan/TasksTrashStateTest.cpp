#include "TasksSegmentFixture.h"

#include "TaskTrash.h"

#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QThreadPool>

namespace {
using TasksTrashStateTest = TasksSegmentFixture;
}

// The trash's rows follow the store's records, and each button acts on its own record only.
TEST_F(TasksTrashStateTest, RowsFollowTheRecordsAndEachActsOnItsOwn)
{
    for (const char *title : {"Alpha", "Bravo", "Charlie"})
        source.addItem(QStringLiteral("inbox/%1.ics").arg(title), "inbox", title);
    store.refresh();
    const auto shown = [this] {
        QStringList out;
        for (int i = 0; i < trash.trashItems()->count(); ++i)
            out.append(trash.trashItems()->get(i).value("title").toString());
        return out;
    };
    const auto recordOf = [this](const QString &title) {
        for (int i = 0; i < trash.trashItems()->count(); ++i) {
            if (trash.trashItems()->get(i).value("title") == title)
                return trash.trashItems()->get(i).value("recordId").toString();
        }
        return QString();
    };

    QSignalSpy told(&trash, &TasksTrashState::trashChanged);
    for (const char *title : {"Alpha", "Bravo", "Charlie"})
        list.trash(QStringLiteral("inbox/%1.ics").arg(title));
    EXPECT_EQ(told.count(), 3);
    ASSERT_NO_FATAL_FAILURE(trashSettled());
    EXPECT_EQ(shown(), (QStringList{"Charlie", "Bravo", "Alpha"})) << "newest first";
    EXPECT_EQ(trash.trashCount(), 3);

    trash.deleteForever(recordOf("Bravo"));
    EXPECT_EQ(shown(), (QStringList{"Charlie", "Alpha"}));
    trash.restore(recordOf("Alpha"));
    EXPECT_EQ(shown(), QStringList{"Charlie"});
    EXPECT_EQ(titles(), QStringList{"Alpha"});
    trash.restore("no-such-record");
    trash.deleteForever("no-such-record");
    EXPECT_EQ(trash.trashCount(), 1);

    EXPECT_FALSE(trash.showTrash());
    trash.toggleTrash();
    EXPECT_TRUE(trash.showTrash());
    trash.emptyTrash();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(trash.showsTrashSection());
    EXPECT_EQ(titles(), QStringList{"Alpha"});
}

// Restore and Delete forever take a record from the trash and the next slides into its place:
// the second click of a double click lands on that one and does nothing, within the platform's
// double-click interval.
TEST_F(TasksTrashStateTest, ASecondClickOnTheRecordThatSlidIntoTheClickedOnesPlaceDoesNothing)
{
    using Button = TasksTrashState::RecordButton;
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    const struct {
        const char *name;
        Button first;
        Button second;
        double after;
        bool acts;
    } cases[] = {
        {"delete forever twice", Button::DeleteForever, Button::DeleteForever, 0.1, false},
        {"restore twice", Button::Restore, Button::Restore, 0.1, false},
        {"restore, then delete forever", Button::Restore, Button::DeleteForever, 0.0, false},
        {"delete forever, again once the interval passed", Button::DeleteForever, Button::DeleteForever, interval,
         true},
        {"restore, again once the interval passed", Button::Restore, Button::Restore, interval, true},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        trash.emptyTrash();
        source.items.clear();
        ++round;
        for (const char *title : {"Alpha", "Bravo", "Charlie"}) {
            const QString id = QStringLiteral("inbox/%1-%2.ics").arg(title).arg(round);
            source.addItem(id, "inbox", title);
            store.refresh();
            list.trash(id);
        }
        ASSERT_NO_FATAL_FAILURE(trashSettled());
        ASSERT_EQ(trash.trashCount(), 3);
        scheduler.advance(10); // no click before counts
        const auto recordAt = [this](int place) { return trash.trashItems()->get(place).value("recordId").toString(); };
        const QString first = recordAt(0);
        trash.click(first, c.first);
        ASSERT_EQ(trash.trashItems()->indexOf(first), -1);
        const QString slidIn = recordAt(0);
        scheduler.advance(c.after);
        trash.click(slidIn, c.second);
        EXPECT_EQ(trash.trashItems()->indexOf(slidIn) == -1, c.acts);
        EXPECT_EQ(trash.trashCount(), c.acts ? 1 : 2);
    }
}

// A Restore whose list holds the task already (changed since) writes nothing: the record leaves
// and the trash says so until the next thing done in it.
TEST_F(TasksTrashStateTest, ARestoreTheListHoldsAlreadySaysSo)
{
    for (const char *title : {"Alpha", "Bravo"}) {
        source.addItem(QStringLiteral("inbox/%1.ics").arg(title), "inbox", title);
        store.refresh();
        list.trash(QStringLiteral("inbox/%1.ics").arg(title));
    }
    ASSERT_NO_FATAL_FAILURE(trashSettled());
    ASSERT_EQ(trash.trashCount(), 2);
    const auto recordOf = [this](const QString &title) {
        for (int i = 0; i < trash.trashItems()->count(); ++i) {
            if (trash.trashItems()->get(i).value("title") == title)
                return trash.trashItems()->get(i).value("recordId").toString();
        }
        return QString();
    };
    QSignalSpy notes(&trash, &TasksTrashState::noteChanged);
    source.changedInList.insert("inbox/Alpha.ics");
    trash.restore(recordOf("Alpha"));
    EXPECT_EQ(trash.note(), "\u201CAlpha\u201D is in its list already (changed since), so the trash let its copy go.");
    EXPECT_EQ(notes.count(), 1);
    EXPECT_EQ(trash.trashCount(), 1);

    trash.restore(recordOf("Bravo"));
    EXPECT_EQ(trash.note(), "");
    EXPECT_EQ(trash.trashCount(), 0);
}

// What a Restore did instead of writing its task back is said in the trash: its list read-only,
// the write failed, its list not seen (it waits, and the line goes once it is back), or the
// trash could not record the Restore.
TEST_F(TasksTrashStateTest, TheTrashSaysWhyARestoreWroteNothing)
{
    source.addItem("work/alpha.ics", "work", "Alpha");
    store.refresh();
    list.trash("work/alpha.ics");
    ASSERT_NO_FATAL_FAILURE(trashSettled());
    const QString alpha = trash.trashItems()->get(0).value("recordId").toString();
    const QList<ReminderList> lists = source.lists;

    source.lists[1].writable = false;
    store.refresh();
    trash.restore(alpha);
    EXPECT_EQ(trash.note(), "\u201C"
                            "Alpha\u201D was not restored: the list \u201CWork\u201D is read-only.");

    source.lists = lists;
    source.failRestores = true;
    store.refresh();
    trash.restore(alpha);
    EXPECT_EQ(trash.note(), "\u201C"
                            "Alpha\u201D was not restored: it could not be written into \u201CWork\u201D.");

    source.failRestores = false;
    source.unreadableLists = true;
    trash.restore(alpha);
    EXPECT_EQ(trash.note(), "\u201C"
                            "Alpha\u201D was not restored: a file of \u201CWork\u201D could not be read, so Halyn "
                            "cannot tell whether the task is there already. Try again once the list reads.");
    EXPECT_EQ(trash.trashCount(), 1);

    source.unreadableLists = false;
    source.lists.removeLast(); // its folder unmounted
    store.refresh();
    trash.restore(alpha);
    EXPECT_EQ(trash.note(), "\u201C"
                            "Alpha\u201D waits for its list \u201CWork\u201D to be readable, and stays in the "
                            "trash until then.");
    EXPECT_EQ(trash.trashCount(), 1);
    source.lists = lists;
    store.refresh();
    EXPECT_EQ(trash.note(), "");
    EXPECT_EQ(trash.trashCount(), 0);
    EXPECT_EQ(titles(), QStringList{"Alpha"});

    // A trash that cannot be saved (its folder taken by a file) refuses the Restore of a record
    // whose removal is under way.
    QTemporaryDir other;
    const QString file = other.filePath("config/defaults.json");
    FakeReminderSource elsewhere;
    elsewhere.addList("work", "Work");
    elsewhere.addItem("work/milk.ics", "work", "Milk");
    elsewhere.remove("work/milk.ics", TaskTrash::itemLimit, [&](std::optional<KeptReminder> kept, bool) {
        ASSERT_TRUE(kept);
        UserDefaults first(file);
        first.setData(RemindersStore::trashKey,
                      TaskTrash::encode({{"R-MILK", "Milk", "Work", std::nullopt, *kept, true}}));
        ASSERT_TRUE(first.synchronize());
    });
    elsewhere.discardVerdicts.insert("work/milk.ics", ReminderSource::Discarded::unknown);
    UserDefaults unsaved(file);
    ASSERT_TRUE(QDir(other.path()).rename("config", "away"));
    QFile blocker(other.filePath("config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RemindersStore refusing(elsewhere, unsaved, scheduler);
    refusing.start();
    TasksTrashState view(scheduler);
    view.setStore(&refusing);
    view.restore("R-MILK");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.note().isEmpty(); }, 5000));
    EXPECT_EQ(view.note(), "\u201CMilk\u201D was not restored: Halyn could not save its trash (" + file + ").");
    // A failed save still on the pool would make the folder as the temporary one goes.
    QThreadPool::globalInstance()->waitForDone();
}
