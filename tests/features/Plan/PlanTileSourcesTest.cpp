/*
 * Tests the sources behind the to-do and notes tiles, which boil a whole store down to a few
 * values: a state, up to three rows and a remainder, or one title and snippet. The stores come
 * from a shared feature set on a manual clock, except where a test needs to delete one itself.
 * Reminders are loaded by starting the store, advancing the clock by zero and letting the event
 * loop run; the tile is read after that. The note text rules are also tested directly through
 * static functions.
 */
#include "NotesTileSource.h"
#include "TodosTileSource.h"

#include "CatalogFeatures.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {
QStringList titles(KeyedListModel *rows)
{
    QStringList values;
    for (int i = 0; i < rows->count(); ++i)
        values << rows->get(i).value(QStringLiteral("title")).toString();
    return values;
}

class PlanTileSources : public ::testing::Test {
protected:
    // The members are built before this body runs, so the feature set already exists when the
    // clock gets its date.
    PlanTileSources() { time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc())); }
    // Runs before the members are destroyed, so work still in the global pool ends while the
    // feature set is there.
    ~PlanTileSources() override { QThreadPool::globalInstance()->waitForDone(); }

    // Declared before the set, which is built on it.
    ManualScheduler time;
    CatalogFeatures set{time};
};
}

TEST_F(PlanTileSources, TodosNeedAccessListThreeOpenAndCountTheRest)
{
    FakeReminderSource &source = set.layers.reminders;
    source.addList(QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("#E6B040"));
    // Four open and two completed reminders: three open ones are listed and "+1 more" stands for
    // the fourth. If completed ones counted, it would read "+3 more".
    for (int i = 1; i <= 4; ++i)
        source.addItem(QStringLiteral("work/%1.ics").arg(i), QStringLiteral("work"), QStringLiteral("Open %1").arg(i));
    source.addItem(QStringLiteral("work/5.ics"), QStringLiteral("work"), QStringLiteral("Done A"), std::nullopt, true,
                   time.now());
    source.addItem(QStringLiteral("work/6.ics"), QStringLiteral("work"), QStringLiteral("Done B"), std::nullopt, true,
                   time.now());
    auto &reminders = set.get<RemindersStore>();
    TodosTileSource tile;
    tile.setReminders(&reminders);
    // Never asked: the same as refused.
    EXPECT_EQ(tile.state(), TodosTileSource::State::Connect);
    source.access = false;
    reminders.start();
    EXPECT_EQ(tile.state(), TodosTileSource::State::Connect);

    source.access = true;
    reminders.start();
    // Advancing by zero runs what is due right now, and processEvents() delivers what was queued.
    // Both are needed before the tile can be expected to have its rows.
    time.advance(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(tile.state(), TodosTileSource::State::List);
    EXPECT_EQ(tile.rows()->count(), 3);
    EXPECT_FALSE(titles(tile.rows()).join(',').contains(QLatin1String("Done")));
    EXPECT_EQ(tile.moreText(), "+1 more");
    // The colour is the one given to the list, passed on to each reminder's row.
    EXPECT_EQ(tile.rows()->get(0).value("color").value<QColor>(), QColor("#E6B040"));
}

TEST_F(PlanTileSources, TodosWithOnlyCompletedRemindersAreAllClear)
{
    FakeReminderSource &source = set.layers.reminders;
    source.addList(QStringLiteral("home"), QStringLiteral("Home"));
    source.addItem(QStringLiteral("home/1.ics"), QStringLiteral("home"), QStringLiteral("Done"), std::nullopt, true,
                   time.now());
    auto &reminders = set.get<RemindersStore>();
    reminders.start();
    time.advance(0);
    QCoreApplication::processEvents();
    // Here the tile is attached after the reminders have loaded, so it must read the store's
    // present state and not wait for the next change. The test before attaches it first.
    TodosTileSource tile;
    tile.setReminders(&reminders);
    EXPECT_EQ(tile.state(), TodosTileSource::State::AllClear);
    EXPECT_EQ(tile.rows()->count(), 0);
    EXPECT_EQ(tile.moreText(), "");
}

TEST(NotesTileSource, NoteTitleAndSnippet)
{
    struct Case {
        QString text;
        QString title;
        QString snippet;
    };
    // The title is the first line that is not blank, or "Note" if there is none. In the snippet
    // every line break becomes a space, so the empty line between milk and eggs leaves two; spaces
    // at the ends are dropped.
    const Case cases[] = {
        {"  \n\n  Groceries  \nmilk\n\neggs", "Groceries", "milk  eggs"},
        {"# Shopping", "# Shopping", ""},
        {"Only line", "Only line", ""},
        {"", "Note", ""},
        {" \n\t\n  ", "Note", ""},
        // Only spaces and tabs are trimmed: a carriage return is text.
        {"\tTitle\t\n\u00a0body\u3000", "Title", "body"},
        {"Title\n\nmore\n", "Title", "more"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NotesTileSource::noteTitle(c.text), c.title) << c.text.toStdString();
        EXPECT_EQ(NotesTileSource::noteSnippet(c.text), c.snippet) << c.text.toStdString();
    }
    EXPECT_EQ(NotesTileSource::noteTitle("Title\r\nbody"), "Title\r");
    // The result is an index into the list, and -1 when every text is blank or the list is empty.
    EXPECT_EQ(NotesTileSource::shownNote({" \n ", "", "Second"}), 2);
    EXPECT_EQ(NotesTileSource::shownNote({" \n ", ""}), -1);
    EXPECT_EQ(NotesTileSource::shownNote({}), -1);
}

TEST_F(PlanTileSources, NotesShowTheNewestNoteThatIsNotBlank)
{
    auto &notes = set.get<QuickNotesStore>();
    notes.start();
    NotesTileSource tile;
    tile.setNotes(&notes);
    EXPECT_FALSE(tile.hasNote());

    // New notes go in front, so the blank one added next is the newest and has to be skipped to
    // reach this one.
    notes.add(QStringLiteral("  \n\n  Groceries  \nmilk\n\neggs"), QStringLiteral("General"));
    notes.add(QStringLiteral(" \n  "), QStringLiteral("General")); // newer, but blank
    EXPECT_TRUE(tile.hasNote());
    EXPECT_EQ(tile.title(), "Groceries");
    EXPECT_EQ(tile.snippet(), "milk  eggs");
}

TEST_F(PlanTileSources, ASourceLetsGoOfAModelThatIsGone)
{
    // Allocated by hand so that it can be deleted while the tile still points to it.
    auto *notes = new QuickNotesStore(time, time, set.folder() + QStringLiteral("/other-notes.json"));
    notes->start();
    notes->add(QStringLiteral("Kept"), QStringLiteral("General"));
    NotesTileSource tile;
    tile.setNotes(notes);
    EXPECT_TRUE(tile.hasNote());
    delete notes;
    EXPECT_EQ(tile.notes(), nullptr);
    // Detaching after the deletion must not reach into the old store, for instance to disconnect
    // from it.
    tile.setNotes(nullptr);
}
