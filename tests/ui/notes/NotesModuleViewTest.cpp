/*
 * Runs the notes module in a view, over a real notes store, with simulated clicks and keys. The
 * PlanViewHarness base supplies the store, the view and the input helpers; the fixture adds steps
 * for adding a note and opening its editor. The tests compare the store's contents with the rows
 * shown, and count the Escape presses that get past the module to the panel.
 */
#include "NotesSegmentState.h"
#include "plan/PlanViewHarness.h"

#include <QSignalSpy>

namespace notesview_tests {

// The notes module over an empty notes file.
class NotesModuleView : public PlanViewHarness {
protected:
    void SetUp() override
    {
        notes.start();
        load("NotesModuleView");
    }
    // Needs the module loaded, since the looked-up item is dereferenced without a check.
    NotesSegmentState *segment() { return ui.item("notesSegment")->property("segment").value<NotesSegmentState *>(); }
    QQuickItem *textArea() { return ui.item("noteTextEditor")->property("editor").value<QQuickItem *>(); }
    // Without a category the second field is left untouched and Return is pressed in the note
    // field; with one, Return is pressed in the category field. Both ways must add the note.
    void addNote(const QString &text, const QString &category = {})
    {
        ui.click("noteField");
        type(text);
        if (!category.isEmpty()) {
            ui.click("categoryField");
            type(category);
        }
        key(Qt::Key_Return);
    }
    // Waits for keyboard focus, not just for the editor, because keys sent earlier would go
    // elsewhere. textArea() is called once noteEditor exists. The row is found by the note's full
    // text.
    void open(const QString &text)
    {
        ui.click(ui.item("noteText", ui.item("noteRow:" + text)));
        ASSERT_TRUE(QTest::qWaitFor([this] { return ui.item("noteEditor") && textArea()->hasActiveFocus(); }));
    }
};

TEST_F(NotesModuleView, ANoteAddedTopsTheListAndTheChipsFilterIt)
{
    addNote("Milk");
    addNote("Ship **it**", "Work");
    ASSERT_EQ(notes.notes().size(), 2);
    // New notes go to the front, and the Markdown marks are stored as typed.
    EXPECT_EQ(notes.notes().first().text, "Ship **it**");
    EXPECT_EQ(notes.notes().first().category, "Work");
    EXPECT_EQ(notes.notes().last().category, "General");
    EXPECT_EQ(ui.item("noteField")->property("text").toString(), "");
    QQuickItem *milk = ui.item("noteRow:Milk");
    QQuickItem *ship = ui.item("noteRow:Ship **it**");
    ASSERT_TRUE(milk && ship);
    EXPECT_LT(ship->y(), milk->y());

    ui.click("noteChip:Work");
    EXPECT_TRUE(ui.item("noteRow:Ship **it**"));
    EXPECT_FALSE(ui.item("noteRow:Milk"));
    ui.click("noteChip:All");
    EXPECT_TRUE(ui.item("noteRow:Milk"));
}

TEST_F(NotesModuleView, TheEditorStoresEachKeystrokeOnceAndGoesBackWithoutClosingThePanel)
{
    notes.add("Call Ana", "General");
    // The note went straight into the store, so the view needs time to make its row before the
    // click.
    ui.settle();
    open("Call Ana");
    // Attached after the editor opens, so the counts cover just the edits.
    QSignalSpy changes(&notes, &QuickNotesStore::notesChanged);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    type("!");
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(notes.notes().first().text, "Call Ana!");
    // Typed and taken back: the old text is stored again.
    key(Qt::Key_Backspace);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(notes.notes().first().text, "Call Ana");

    key(Qt::Key_Escape);
    EXPECT_FALSE(ui.item("noteEditor"));
    EXPECT_TRUE(ui.item("noteRow:Call Ana"));
    EXPECT_EQ(escapesReachingThePanel(), 0);

    open("Call Ana");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(ui.item("noteEditor"));
    EXPECT_EQ(notes.notes().first().text, "Call Ana") << "Ctrl+Return inserts nothing";
    EXPECT_EQ(escapesReachingThePanel(), 0);

    // Away from the editor, Escape is the panel's.
    key(Qt::Key_Escape);
    EXPECT_EQ(escapesReachingThePanel(), 1);
}

TEST_F(NotesModuleView, ComingBackShowsAllWithEmptyFieldsAndNoEditor)
{
    notes.add("Idea", "Ideas");
    notes.add("Plan", "Work");
    ui.click("noteChip:Work");
    ui.click("noteField");
    type("half a thought");
    ASSERT_EQ(segment()->filter(), "Work");
    // Plan belongs to Work, so its row is still there under the filter.
    open("Plan");

    setShown(false);
    setShown(true);
    EXPECT_EQ(segment()->filter(), NotesSegmentState::all);
    EXPECT_EQ(ui.item("noteField")->property("text").toString(), "");
    EXPECT_FALSE(ui.item("noteEditor"));
    EXPECT_TRUE(ui.item("noteRow:Idea"));
    EXPECT_EQ(notes.notes().size(), 2) << "a draft left behind is not a note";
}

}
