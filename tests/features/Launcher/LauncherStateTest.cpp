/*
 * Drives a launcher's search state through scans of a list that the tests edit themselves. The
 * launcher reads the entries when a scan runs, and the state filters the apps found by the query
 * and says whether to show loading, a grid, no matches or no apps. A scan finishes only when the
 * test tells the runner to, so what shows before and after it can be checked apart.
 */
#include "AppLauncher.h"
#include "DesktopEntries.h"
#include "HeldRunner.h"
#include "LauncherState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Returns the list as it stands at the time of the call, so editing it changes what the next scan
// finds. There is no watch object, so a test has to ask for a rescan itself.
class ListedEntries final : public DesktopEntries {
public:
    QList<DesktopEntry> all() const override { return list; }
    std::unique_ptr<DesktopEntriesWatch> watch(std::function<void()>) override { return nullptr; }
    QList<DesktopEntry> list;
};

class RecordingLauncher final : public DesktopLauncher {
public:
    void launch(const QString &id, std::function<void(bool)> done) override
    {
        launched << id;
        if (done)
            done(false); // a failure is ignored
    }
    QStringList launched;
};

class LauncherStateTest : public testing::Test {
protected:
    LauncherStateTest()
    {
        // Neither sorted nor in one case: a case-sensitive sort would put "beta" after "Zeta
        // Tool", while the tests expect it second.
        entries.list = {{"zeta", "Zeta Tool", {}, true},
                        {"alpha", "Alpha", {}, true},
                        {"beta", "beta", {}, true},
                        {"spaces", "Two  Spaces", {}, true},
                        {"gamma", "Gamma Ray", {}, true}};
    }
    void scan()
    {
        // Order matters: start() sets off the scan that finishNext() then completes.
        launcher.start();
        runner->finishNext();
    }
    QStringList shown() const
    {
        QStringList list;
        for (const auto &app : state.filtered())
            list << app.name;
        return list;
    }

    ListedEntries entries;
    RecordingLauncher opener;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    AppLauncher launcher{entries, opener, runner};
    LauncherState state{&launcher};
};
}

TEST_F(LauncherStateTest, LoadingComesBeforeNoMatches)
{
    // Set before the scan, so an unmatched query must still read as loading.
    state.setQuery("zzz");
    EXPECT_EQ(state.content(), LauncherState::Content::Loading);
    EXPECT_EQ(state.count(), 0);
    scan();
    EXPECT_EQ(state.content(), LauncherState::Content::NoMatches);
    state.setQuery("");
    EXPECT_EQ(state.content(), LauncherState::Content::Grid);
    EXPECT_EQ(state.count(), 5);
}

TEST_F(LauncherStateTest, AScanThatFoundNothingSaysSo)
{
    entries.list.clear();
    QSignalSpy changed(&state, &LauncherState::filteredChanged);
    scan();
    EXPECT_EQ(state.content(), LauncherState::Content::NoApps);
    EXPECT_GE(changed.count(), 1);
}

TEST_F(LauncherStateTest, FiltersByNameAsTyped)
{
    scan();
    // The query is matched as a substring, ignoring case but not trimmed: "tool " misses "Zeta
    // Tool", which has nothing after the l, and two spaces match just the name with a double
    // space.
    const struct {
        const char *query;
        QStringList names;
    } cases[] = {
        {"", {"Alpha", "beta", "Gamma Ray", "Two  Spaces", "Zeta Tool"}},
        {"A", {"Alpha", "beta", "Gamma Ray", "Two  Spaces", "Zeta Tool"}},
        {"ALPHA", {"Alpha"}},
        {" tool", {"Zeta Tool"}},
        {"tool ", {}},
        {"  ", {"Two  Spaces"}},
        {" ", {"Gamma Ray", "Two  Spaces", "Zeta Tool"}},
        {"zeta", {"Zeta Tool"}},
        {"q", {}},
    };
    for (const auto &c : cases) {
        state.setQuery(c.query);
        EXPECT_EQ(shown(), c.names) << '"' << c.query << '"';
        EXPECT_EQ(state.count(), c.names.size());
        EXPECT_EQ(state.content(),
                  c.names.isEmpty() ? LauncherState::Content::NoMatches : LauncherState::Content::Grid);
    }
}

TEST_F(LauncherStateTest, ReturnOpensTheFirstTileOrNothing)
{
    scan();
    state.setQuery("a");
    EXPECT_TRUE(state.openFirst());
    state.setQuery("nothing");
    EXPECT_FALSE(state.openFirst());
    // Opens by id, even though the query at this point filters "gamma" out.
    state.open("gamma");
    EXPECT_EQ(opener.launched, (QStringList{"alpha", "gamma"}));
}

TEST_F(LauncherStateTest, ARescanKeepsTheQuery)
{
    scan();
    state.setQuery("ta");
    EXPECT_EQ(shown(), (QStringList{"beta", "Zeta Tool"}));
    // Appended last, yet expected between "beta" and "Zeta Tool", so the rescan has to sort again
    // as well as filter by "ta".
    entries.list.append({"delta", "Delta", {}, true});
    launcher.scan();
    runner->finishNext();
    EXPECT_EQ(state.query(), "ta");
    EXPECT_EQ(shown(), (QStringList{"beta", "Delta", "Zeta Tool"}));
}
