/*
 * These tests check what the colour picker's view derives from the store: which sections are
 * visible, how the swatches are split into rows, and how long the check mark stays after a copy.
 * The store is filled directly through record(), and the manual clock decides when a copy's reset
 * fires.
 */
#include "ColorPickerStore.h"
#include "ColorPickerViewState.h"
#include "FakeColorSampler.h"
#include "FakeSystemClipboard.h"
#include "ManualScheduler.h"

#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {
class ColorPickerViewStateTest : public testing::Test {
protected:
    ~ColorPickerViewStateTest() override { QThreadPool::globalInstance()->waitForDone(); }

    // Clears first because the cases share one store. The red byte equals i, so no two colours
    // have the same hex and none are merged.
    void fill(int count)
    {
        store.clear();
        for (int i = 0; i < count; ++i)
            store.record({i / 255.0, 0.5, 0.5});
    }

    QTemporaryDir folder;
    ManualScheduler time;
    FakeColorSampler sampler;
    FakeSystemClipboard clipboard;
    ColorPickerStore store{sampler, clipboard, time, time, folder.filePath("colors.json")};
    // Declared last because it keeps a pointer to the store and must be destroyed before it.
    ColorPickerViewState state{&store, time};
};
}

TEST_F(ColorPickerViewStateTest, SectionsFollowTheHistory)
{
    // The newest colour goes on the card and the others fill rows of ten: 24 colours leave 23,
    // split 10, 10 and 3. With a single colour nothing is left, so the recent section is hidden.
    const struct {
        int colors;
        bool empty, card, recent;
        QList<int> rows;
    } cases[] = {
        {0, true, false, false, {}},   {1, false, true, false, {}},          {2, false, true, true, {1}},
        {11, false, true, true, {10}}, {24, false, true, true, {10, 10, 3}},
    };
    for (const auto &c : cases) {
        fill(c.colors);
        SCOPED_TRACE(c.colors);
        EXPECT_EQ(state.showsEmpty(), c.empty);
        EXPECT_EQ(state.showsCard(), c.card);
        EXPECT_EQ(state.showsRecent(), c.recent);
        EXPECT_EQ(state.swatchRows(), c.rows);
    }
}

TEST_F(ColorPickerViewStateTest, AnotherCopyMovesTheCheckAndItGoesAfterItsOwnClick)
{
    state.copy("#3366CC");
    EXPECT_EQ(state.copied(), "#3366CC");
    EXPECT_EQ(clipboard.text(), "#3366CC");
    // A copy's reset comes 1.4 s after its click and clears only its own text. The clicks at 0 and
    // 1.0 s thus reset at 1.4 and 2.4 s; the checks fall at 1.4, 2.39 and 2.4 s.
    time.advance(1.0);
    state.copy("hsl(220, 60%, 50%)");
    EXPECT_EQ(state.copied(), "hsl(220, 60%, 50%)");
    EXPECT_EQ(clipboard.text(), "hsl(220, 60%, 50%)");
    time.advance(0.4); // the first click's reset finds another text
    EXPECT_EQ(state.copied(), "hsl(220, 60%, 50%)");
    time.advance(0.99);
    EXPECT_EQ(state.copied(), "hsl(220, 60%, 50%)");
    time.advance(0.01);
    EXPECT_EQ(state.copied(), "");
}

TEST_F(ColorPickerViewStateTest, TheSameRowTwiceClearsAfterTheFirstClick)
{
    state.copy("rgb(51, 102, 204)");
    // Both clicks carry the same text, so the first one's reset at 1.4 s matches and clears it.
    // The second reset at 2.4 s then finds nothing to clear.
    time.advance(1.0);
    state.copy("rgb(51, 102, 204)");
    time.advance(0.39);
    EXPECT_EQ(state.copied(), "rgb(51, 102, 204)");
    time.advance(0.01);
    EXPECT_EQ(state.copied(), "");
    time.advance(2);
    EXPECT_EQ(state.copied(), "");
}

TEST_F(ColorPickerViewStateTest, CheckInkOnTheSwatches)
{
    store.record({1, 1, 1});
    store.record({0.1, 0.1, 0.2});
    // The newest colour has index 0, so white, recorded first, is at index 1.
    EXPECT_EQ(store.historyModel()->get(1).value("light"), true); // black check on white
    EXPECT_EQ(store.historyModel()->get(0).value("light"), false); // white on dark
}
