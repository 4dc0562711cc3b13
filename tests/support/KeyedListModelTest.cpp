/*
 * Checks that KeyedListModel turns a new list of rows into the inserts, removals, moves and value
 * changes that lead from the old list to it, matching rows by key and without a model reset.
 * Fixture puts signal spies and Qt's model tester on one model. The tests take persistent indexes
 * with hold before calling setRows and pass them to expectTracked afterwards. The last test does
 * the same for KeyedList, which keeps typed items in step with the rows.
 */
#include "KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <algorithm>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Rows "a".."z" whose single value is the key, unless the step says otherwise.
QList<KeyedListModel::Row> rowsOf(const QString &keys, const QString &suffix = {})
{
    // Values stand in role order: "name" is the key plus the suffix and "size" is 1. A different
    // suffix therefore changes the name of a row that stays and leaves its size alone.
    QList<KeyedListModel::Row> rows;
    for (const QChar key : keys)
        rows.append({QString(key), QVariantList{QString(QString(key) + suffix), 1}});
    return rows;
}

// Keys are single letters, so the joined text shows the order without separators.
QString keysOf(const KeyedListModel &model)
{
    QString keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys += model.keyAt(row);
    return keys;
}

// The model is declared first because the tester and the spies attach to it as they are
// constructed, and members are destroyed in reverse. The tester aborts the run as soon as the
// model's signals and contents disagree.
struct Fixture {
    KeyedListModel model{{"name", "size"}};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy resets{&model, &QAbstractItemModel::modelReset};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
    QSignalSpy removed{&model, &QAbstractItemModel::rowsRemoved};
    QSignalSpy moved{&model, &QAbstractItemModel::rowsMoved};
    QSignalSpy changed{&model, &QAbstractItemModel::dataChanged};

    // Call this after the starting rows are set, so that the counts cover just the change under
    // test.
    void clearSpies()
    {
        for (QSignalSpy *spy : {&resets, &inserted, &removed, &moved, &changed})
            spy->clear();
    }
};

// Each old row that stays must still be found through an index taken before the change: that is
// what keeps a view's delegate (and the state inside it) alive.
void expectTracked(const KeyedListModel &model, const QList<std::pair<QString, QPersistentModelIndex>> &held,
                   const QString &target)
{
    for (const auto &[key, index] : held) {
        // A substring search is enough to look up a key, since keys are one letter long.
        if (target.contains(key)) {
            // ASSERT leaves this helper only, not the calling test. It keeps row() from being
            // asked of an index that is no longer valid.
            ASSERT_TRUE(index.isValid()) << key.toStdString();
            EXPECT_EQ(model.keyAt(index.row()), key);
        } else {
            EXPECT_FALSE(index.isValid()) << key.toStdString();
        }
    }
}

// Must run before setRows: Qt updates persistent indexes through the model's begin and end calls,
// so they follow a row only if they existed when it moved.
QList<std::pair<QString, QPersistentModelIndex>> hold(const KeyedListModel &model)
{
    QList<std::pair<QString, QPersistentModelIndex>> held;
    for (int row = 0; row < model.rowCount(); ++row)
        held.append({model.keyAt(row), QPersistentModelIndex(model.index(row))});
    return held;
}

} // namespace

TEST(KeyedListModel, ChangesByKeyWithoutReset)
{
    struct Case {
        const char *from;
        const char *to;
        // These count signals, not rows. Neighbouring rows leave in one removal, so "abcde" to
        // "ae" is one and "abcde" to "ace" is two, while inserted rows are told one by one. For
        // "abcd" to "dxbz", a and c go (2 removals), d moves before b (1 move), and x and z come
        // in (2 inserts).
        int inserts, removals, moves;
    };
    const Case cases[] = {
        {"", "abc", 3, 0, 0},      {"abc", "", 0, 1, 0},      {"abc", "xabc", 1, 0, 0},
        {"abcde", "ace", 0, 2, 0}, {"abcde", "ae", 0, 1, 0},  {"abc", "cab", 0, 0, 1},
        {"abc", "cba", 0, 0, 2},   {"abcd", "dxbz", 2, 2, 1}, {"ab", "ba", 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        Fixture f;
        f.model.setRows(rowsOf(QString::fromLatin1(c.from)));
        const auto held = hold(f.model);
        f.clearSpies();
        f.model.setRows(rowsOf(QString::fromLatin1(c.to)));
        EXPECT_EQ(keysOf(f.model), QString::fromLatin1(c.to));
        EXPECT_EQ(f.resets.size(), 0);
        EXPECT_EQ(f.inserted.size(), c.inserts);
        EXPECT_EQ(f.removed.size(), c.removals);
        EXPECT_EQ(f.moved.size(), c.moves);
        EXPECT_EQ(f.changed.size(), 0) << "no value changed";
        expectTracked(f.model, held, QString::fromLatin1(c.to));
    }
}

TEST(KeyedListModel, RandomChangesLandOnTheTargetAndKeepEveryRowTracked)
{
    // The fixed seed makes a failing step come back on the next run.
    QRandomGenerator random(23);
    Fixture f;
    for (int step = 0; step < 300; ++step) {
        QString target;
        for (char key = 'a'; key <= 'p'; ++key) {
            // A key stays with a chance of two in three, so successive targets share many keys and
            // differ in some.
            if (random.bounded(3) != 0)
                target += QLatin1Char(key);
        }
        std::shuffle(target.begin(), target.end(), random);
        const auto held = hold(f.model);
        // The suffix is 0 or 1, so a step can change values as well as places.
        f.model.setRows(rowsOf(target, QString::number(random.bounded(2))));
        ASSERT_EQ(keysOf(f.model), target);
        expectTracked(f.model, held, target);
        for (int row = 0; row < f.model.rowCount(); ++row)
            ASSERT_TRUE(f.model.get(row).value("name").toString().startsWith(target.at(row)));
    }
    EXPECT_EQ(f.resets.size(), 0);
}

TEST(KeyedListModel, TellsOnlyTheRolesThatChanged)
{
    Fixture f;
    f.model.setRows({{"a", {"one", 1}}, {"b", {"two", 2}}});
    f.clearSpies();
    const int name = f.model.role("name"), size = f.model.role("size");

    // b moves up and changes its size; a changes nothing. An int that becomes a double of the same
    // value is a change too (a view may show it differently).
    f.model.setRows({{"b", {"two", 3}}, {"a", {"one", 1.0}}});
    // One signal for each changed row. The row numbers below are those of the new order: b is at 0
    // and a at 1.
    ASSERT_EQ(f.changed.size(), 2);
    EXPECT_EQ(f.changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(f.changed.at(0).at(2).value<QList<int>>(), QList<int>{size});
    EXPECT_EQ(f.changed.at(1).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(f.model.data(f.model.index(0), size), 3);
    EXPECT_EQ(f.model.data(f.model.index(0), name), "two");

    f.clearSpies();
    f.model.setRows({{"b", {"two", 3}}, {"a", {"one", 1.0}}});
    EXPECT_EQ(f.changed.size(), 0);
}

TEST(KeyedListModel, RepeatedKeysShortRowsAndLookups)
{
    Fixture f;
    QSignalSpy counts(&f.model, &KeyedListModel::countChanged);
    f.model.setRows({{"a", {"first"}}, {"b", {"b", 2}}, {"a", {"second", 9}}});
    EXPECT_EQ(keysOf(f.model), "ab");
    // The first row with a repeated key wins whole. The later "a" has a size of 9, yet size stays
    // an invalid QVariant here, as the first row gave no value for it.
    EXPECT_EQ(f.model.get(0), (QVariantMap{{"name", "first"}, {"size", QVariant()}}));
    EXPECT_EQ(f.model.count(), 2);
    // Two rows came in, but the count is announced once for the whole setRows call.
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(f.model.indexOf("b"), 1);
    EXPECT_EQ(f.model.indexOf("z"), -1);
    EXPECT_TRUE(f.model.get(5).isEmpty());
    EXPECT_EQ(f.model.role("nope"), -1);
    EXPECT_EQ(f.model.roleNames().value(f.model.role("size")), "size");

    f.model.setRows({{"b", {}}, {"a", {}}}); // same count: no count signal
    EXPECT_EQ(counts.size(), 1);
}

TEST(KeyedListModel, TypedListKeepsItemsBesideTheRows)
{
    struct Task {
        int id;
        QString title;
    };
    // The first argument makes the key from an item; the list after it pairs each role name with
    // the function that computes its value.
    KeyedList<Task> list([](const Task &t) { return QString::number(t.id); },
                         {{"title", [](const Task &t) { return QVariant(t.title); }},
                          {"shout", [](const Task &t) { return QVariant(t.title.toUpper()); }}});
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.setItems({{1, "one"}, {2, "two"}, {1, "again"}});
    // The repeated id is dropped from the items too, otherwise item positions would no longer
    // match row numbers.
    ASSERT_EQ(list.items().size(), 2);
    EXPECT_EQ(list.items().at(1).title, "two");
    EXPECT_EQ(list.find("1")->title, "one");
    EXPECT_FALSE(list.find("3").has_value());
    EXPECT_EQ(list.data(list.index(1), list.role("shout")), "TWO");

    // Item 2 keeps its key but gets a new title, which must show both in the stored item and in
    // the row's value.
    list.setItems({{2, "deux"}});
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.find("2")->title, "deux");
    EXPECT_EQ(list.get(0).value("title"), "deux");
}
