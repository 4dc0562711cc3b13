#include "TasksSegmentFixture.h"

#include <QSignalSpy>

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

// A Restore whose list holds the task already (changed since) writes nothing: the record leaves
// and the trash says so until the next thing done in it.
TEST_F(TasksTrashStateTest, ARestoreTheListHoldsAlreadySaysSo)
{
    for (const char *title : {"Alpha", "Bravo"}) {
        source.addItem(QStringLiteral("inbox/%1.ics").arg(title), "inbox", title);
        store.refresh();
        list.trash(QStringLiteral("inbox/%1.ics").arg(title));
    }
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
