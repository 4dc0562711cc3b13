/*
 * Tests the state behind the notes view: a composer, a row of category chips, an editor for one
 * open note, and link opening. NotesSegmentState writes to a real QuickNotesStore and also has to
 * follow changes made to that store directly, which several tests do on purpose. The clock is
 * driven by hand, so delayed saves run only when a test advances it. Links go to a fake opener
 * that records them and can be told to fail.
 */
#include "FakeUrlOpener.h"
#include "ManualScheduler.h"
#include "NotesSegmentState.h"
#include "QuickNotesStore.h"
#include "design/PlanLooks.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
class NotesSegmentStateTest : public testing::Test {
protected:
    void SetUp() override { scheduler.setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 0), QTimeZone::utc())); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &note : state.filtered())
            out.append(note.text);
        return out;
    }
    // Finds the first note with exactly this text, so texts must be unique within a test. The id
    // comes without braces, the form open() is given; an unknown text gives an empty string.
    QString idOf(const QString &text) const
    {
        for (const auto &note : store.notes()) {
            if (note.text == text)
                return note.id.toString(QUuid::WithoutBraces);
        }
        return {};
    }
    // Goes through the composer instead of the store, so trimming and the fallback for an empty
    // category apply to the notes made here.
    void add(const QString &text, const QString &category)
    {
        state.setDraft(text);
        state.setCategory(category);
        state.commit();
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    FakeUrlOpener opener;
    // Must be declared before the state, which keeps a pointer to it and is then destroyed first.
    QuickNotesStore store{scheduler, scheduler, dir.filePath("notes.json"), &opener};
    NotesSegmentState state{&store, scheduler};
};
}

TEST_F(NotesSegmentStateTest, CommitTrimsFilesAndEmptiesTheComposer)
{
    state.setDraft("   ");
    state.commit();
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(state.draft(), "   "); // kept, so the Add button stays

    // Both the text and the category are trimmed. The empty category of the next note becomes
    // "General" because no category chip is chosen.
    add("  first  ", " Work ");
    add("second", "");
    ASSERT_EQ(store.count(), 2);
    EXPECT_EQ(store.notes()[0].text, "second"); // new notes go first
    EXPECT_EQ(store.notes()[0].category, "General");
    EXPECT_EQ(store.notes()[1].text, "first");
    EXPECT_EQ(store.notes()[1].category, "Work");
    EXPECT_EQ(state.draft(), "");
    EXPECT_EQ(state.category(), "");
}

TEST_F(NotesSegmentStateTest, TheChosenChipIsTheComposersCategory)
{
    add("idea", "Ideas");
    state.selectFilter("Ideas");
    EXPECT_EQ(state.categoryPlaceholder(), "Ideas");
    EXPECT_EQ(state.resolvedCategory(), "Ideas");
    EXPECT_EQ(state.composerAccent(), noteAccent("Ideas"));
    // No category is typed, so the note is filed under the chosen chip and shows up in the
    // filtered list straight away.
    add("another", "");
    EXPECT_EQ(texts(), QStringList({"another", "idea"}));
    // "All" is a filter and not a category, so the composer falls back to "General".
    state.selectFilter("All");
    EXPECT_EQ(state.categoryPlaceholder(), "General");
    EXPECT_EQ(state.resolvedCategory(), "General");
}

TEST_F(NotesSegmentStateTest, ChipsFilterAndRepairTheFilter)
{
    add("plain", "");
    EXPECT_TRUE(state.chips().isEmpty()); // only "General": no chip row
    add("w1", "Work");
    add("i1", "Ideas");
    add("w2", "Work");
    // "All" and "General" lead and the rest is sorted by name: "Ideas" comes before "Work"
    // although it was added later.
    EXPECT_EQ(state.chips(), QStringList({"All", "General", "Ideas", "Work"}));
    EXPECT_FALSE(state.canDeleteChip("All"));
    EXPECT_FALSE(state.canDeleteChip("General"));
    EXPECT_EQ(state.deleteChipTitle("Work"), QString::fromUtf8("Delete \u201CWork\u201D and its notes"));

    state.selectFilter("Work");
    EXPECT_EQ(texts(), QStringList({"w2", "w1"}));
    // Moving the last note of the chosen category elsewhere shows all notes again.
    state.selectFilter("Ideas");
    // Changed in the store, behind the state's back. "Ideas" now has no notes, so its chip goes
    // and a filter left on it would show an empty list with no chip to explain it.
    store.setCategory(QUuid(idOf("i1")), "Work");
    EXPECT_EQ(state.filter(), "All");
    EXPECT_FALSE(state.chips().contains("Ideas"));

    // "General" chosen while another view moved its only note away: empty, though notes exist.
    state.selectFilter("General");
    EXPECT_EQ(texts(), QStringList({"plain"}));

    // Deleting a category removes its notes at once, keeps the others in order.
    state.selectFilter("Work");
    // "Work" holds three notes by now, w1, w2 and the moved i1. With them gone only "General" is
    // left, and the chip row disappears too.
    state.deleteCategory("Work");
    EXPECT_EQ(state.filter(), "All");
    EXPECT_EQ(texts(), QStringList({"plain"}));
    EXPECT_TRUE(state.chips().isEmpty());
}

TEST_F(NotesSegmentStateTest, EditorStoresWhatIsOnScreen)
{
    add("a", "Work");
    const QString id = idOf("a");
    state.open(id);
    ASSERT_TRUE(state.showsEditor());
    EXPECT_EQ(state.editorText(), "a");
    EXPECT_EQ(state.editorEdited(), "Edited now");

    // Lets the save caused by add() run first; otherwise hasPendingSave() below would be true
    // whatever editText() did.
    scheduler.advance(QuickNotesStore::saveDelay);
    state.editText("a"); // the editor's first text: nothing to store
    EXPECT_FALSE(store.hasPendingSave());

    state.editText("ab");
    EXPECT_EQ(store.notes()[0].text, "ab");
    state.editText("a"); // typed and deleted again: the old text is stored again
    EXPECT_EQ(store.notes()[0].text, "a");
    state.editText("");
    EXPECT_EQ(store.count(), 1); // an emptied note stays
    EXPECT_EQ(store.notes()[0].text, "");

    state.setEditorCategory("Ideas");
    EXPECT_EQ(state.editorCategory(), "Ideas");
    EXPECT_EQ(state.editorAccent(), noteAccent("Ideas"));

    state.collapse();
    EXPECT_FALSE(state.showsEditor());
    state.open(id);
    // The open note is the only one in "Ideas", so deleting it must close the editor and also
    // bring the filter back to "All".
    state.selectFilter("Ideas");
    state.deleteOpenNote();
    EXPECT_FALSE(state.showsEditor());
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(state.filter(), "All");
}

TEST_F(NotesSegmentStateTest, ANoteGoneElsewhereClosesTheEditor)
{
    add("x", "");
    state.open(idOf("x"));
    // Removed through the store and not the editor, so the state has to notice by itself that its
    // open note is gone.
    store.remove(QUuid(idOf("x")));
    EXPECT_FALSE(state.showsEditor());
    state.editText("late"); // nothing to write to
    EXPECT_EQ(store.count(), 0);
}

TEST_F(NotesSegmentStateTest, OnlyWebLinksOpen)
{
    const struct {
        const char *link;
        bool opens;
    } cases[] = {
        {"https://example.org/a?b=c", true},
        {"HTTP://example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"mailto:a@b.c", false},
        {"https://", false},
        {"docs/readme", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NotesSegmentState::isOpenableLink(c.link), c.opens) << c.link;
        // Cleared per case so that the count below belongs to this link alone; a refused link must
        // not reach the opener.
        opener.web.clear();
        EXPECT_EQ(state.openLink(c.link), c.opens) << c.link;
        EXPECT_EQ(opener.web.size(), c.opens ? 1 : 0) << c.link;
    }
}

// With no browser set up the notes say the link did not open, and name it; the next link that
// opens clears the line.
TEST_F(NotesSegmentStateTest, ALinkThatDidNotOpenIsNamed)
{
    QSignalSpy problems(&state, &NotesSegmentState::openProblemChanged);
    opener.outcome = OpenOutcome::noApplication;
    // The result tells whether the link was of a kind that may be opened, not whether a browser
    // came up; the failure is reported through openProblem().
    EXPECT_TRUE(state.openLink("https://example.org/plan"));
    EXPECT_EQ(state.openProblem(),
              "Couldn't open the link — no web browser is set up. The link: https://example.org/plan");
    EXPECT_FALSE(state.openLink("file:///etc/passwd"));
    EXPECT_EQ(problems.count(), 1) << "a refused link leaves the line as it was";
    opener.outcome = OpenOutcome::opened;
    EXPECT_TRUE(state.openLink("https://example.org/plan"));
    EXPECT_TRUE(state.openProblem().isEmpty());
    // One signal for setting the line and one for clearing it; the refused link in between added
    // none.
    EXPECT_EQ(problems.count(), 2);
}
