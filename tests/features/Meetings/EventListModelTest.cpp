/*
 * Checks that handing EventListModel a whole new list turns into the smallest set of row changes,
 * matched by event id. Each test sets a list, attaches spies, sets a second list and compares the
 * signals and the resulting rows. An item model tester in fatal mode watches the model throughout,
 * so an inconsistent signal stops the run.
 */
#include "EventListModel.h"

#include <QAbstractItemModelTester>
#include <QTimeZone>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// A 30-minute event starting at 10:00 UTC plus the given minutes; the title falls back to the id
// when none is passed.
EventInfo row(const QString &id, int minute, const QString &title = {})
{
    EventInfo e;
    e.id = id;
    e.title = title.isEmpty() ? id : title;
    e.start = QDateTime(QDate(2026, 3, 10), QTime(10, minute), QTimeZone::utc());
    e.end = e.start.addSecs(1800);
    e.color = Qt::green;
    return e;
}

QStringList ids(const EventListModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.keyAt(i));
    return out;
}
}

TEST(EventListModel, AnEqualListEmitsNothing)
{
    EventListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEvents({row("a", 0), row("b", 5)});
    // Attached after the first list, whose insertions would otherwise be counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The events are built anew with equal contents, so the model has to compare values; comparing
    // identity would report changes here.
    model.setEvents({row("a", 0), row("b", 5)});
    EXPECT_EQ(changed.count() + inserted.count() + removed.count() + moved.count() + reset.count(), 0);
}

TEST(EventListModel, InsertsRemovesMovesAndChangesById)
{
    EventListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEvents({row("a", 0), row("b", 5), row("c", 10)});
    // A persistent index follows its row through inserts and moves but turns invalid when the row
    // is removed, which tells a kept row from one removed and added again.
    const QPersistentModelIndex b = model.index(1);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    EventInfo later = row("a", 20, "A moved later");
    later.joinURL = QUrl("https://zoom.us/j/1");
    // The order goes from a, b, c to d, b, c, a. Row b stays at 1 because d arrives above it as a
    // leaves.
    model.setEvents({row("d", 1), row("b", 5), row("c", 10), later}); // a moved and changed, d new
    EXPECT_EQ(ids(model), (QStringList{"d", "b", "c", "a"}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(b.isValid());
    EXPECT_EQ(b.row(), 1); // the row of b lived on

    const QModelIndex a = model.index(3);
    EXPECT_EQ(model.data(a, model.role("title")).toString(), "A moved later");
    EXPECT_EQ(model.data(a, model.role("joinUrl")).toString(), "https://zoom.us/j/1");
    EXPECT_TRUE(model.data(a, model.role("hasLink")).toBool());
    EXPECT_FALSE(model.data(model.index(0), model.role("hasLink")).toBool());
    // The title, start and link of a may be announced together or apart, so the number of signals
    // is left open; the loop pins the row instead.
    ASSERT_GE(changed.count(), 1);
    for (const auto &call : changed)
        EXPECT_EQ(call[0].toModelIndex().row(), 3) << "only the changed row is told";

    model.setEvents({row("c", 10)});
    EXPECT_EQ(ids(model), QStringList{"c"});
    EXPECT_FALSE(b.isValid());
    // The assertion guards the dereference on the next line; an id that is gone, like a below,
    // yields nothing.
    ASSERT_TRUE(model.find("c"));
    EXPECT_EQ(model.find("c")->title, "c");
    EXPECT_FALSE(model.find("a"));
}
