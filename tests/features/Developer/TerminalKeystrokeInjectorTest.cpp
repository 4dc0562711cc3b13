/*
 * Checks how answers are typed into an agent's terminal, using fakes for processes, windows and
 * keys. The fakes write activations, presses and releases with their times into one journal, and a
 * ManualScheduler drives the pauses, so a test compares an exact timeline. The injector looks for
 * a window up the parents of the agent's pid, brings it forward if needed and sends the keys one
 * by one. A refusal is returned at once, while the outcome of accepted keys comes through a
 * callback. The window search and the reading of parent pids are also tested alone.
 */
#include "FakeTyping.h"
#include "ManualScheduler.h"
#include "AgentFakes.h"
#include "TerminalKeystrokeInjector.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using K = Qt::Key;

class TerminalKeystrokeInjectorTest : public testing::Test {
protected:
    TerminalKeystrokeInjectorTest()
    {
        // The agent (300) runs in a shell (200) started by the terminal (100), which owns window 7;
        // another program's window 9 is in front.
        processes.parents = {{300, 200}, {200, 100}, {100, 1}};
        windows.windows = {{9, 50}, {7, 100}};
        windows.active = 9;
    }
    // Types and runs the clock until nothing is pending; the answer's outcome, if it came.
    std::optional<bool> typeAll(const QList<K> &keys, std::optional<qint32> pid = 300)
    {
        // Stays empty if the request is refused, which sets a refusal apart from typing that began
        // and was cut short (false).
        std::optional<bool> outcome;
        refusal = injector.type(keys, pid, [&](bool typed) { outcome = typed; });
        // Each key takes 180 ms after a first wait of 250 ms, so ten seconds are ample for these
        // short answers.
        clock.advance(10);
        return outcome;
    }

    ManualScheduler clock;
    TypingJournal journal{clock};
    FakeProcessTree processes;
    FakeTerminalWindows windows{journal};
    FakeKeySender keys{journal};
    TerminalKeystrokeInjector injector{windows, processes, keys, clock};
    std::optional<KeystrokeInjector::Refusal> refusal;
};
}

TEST(KeystrokeInjectorKeys, AnswersBecomeKeys)
{
    using Keys = std::optional<QList<K>>;
    EXPECT_EQ(KeystrokeInjector::keysFor({2}, false), (Keys{{K::Key_2, K::Key_Return}}));
    // Only single digits can be typed; 10 would need two keys.
    EXPECT_EQ(KeystrokeInjector::keysFor({10}, false), std::nullopt);
    // With several choices the numbers are sorted and each is followed by Space; Right and Return
    // then finish the answer.
    EXPECT_EQ(KeystrokeInjector::keysFor({3, 1}, true),
              (Keys{{K::Key_1, K::Key_Space, K::Key_3, K::Key_Space, K::Key_Right, K::Key_Return}}));
    EXPECT_EQ(KeystrokeInjector::keysFor({12}, true), std::nullopt);
}

TEST_F(TerminalKeystrokeInjectorTest, ActivatesTheAgentsTerminalThenPacesEveryKey)
{
    EXPECT_EQ(typeAll({K::Key_2, K::Key_Return}), true);
    // The window gets 250 ms to come forward, a key is held for 20 ms, and 160 ms pass before the
    // next: 0.270 + 0.160 = 0.430.
    EXPECT_EQ(journal.lines, (QStringList{"0.000 activate 7", "0.250 press 2", "0.270 release 2", "0.430 press Return",
                                          "0.450 release Return"}));

    // Already in front: no activation and no wait.
    journal.lines.clear();
    // Makes the journal count from now, so the second run starts at 0.000 again.
    journal.start = clock.monotonic();
    EXPECT_EQ(typeAll({K::Key_1}), true);
    EXPECT_EQ(journal.lines, (QStringList{"0.000 press 1", "0.020 release 1"}));
}

TEST_F(TerminalKeystrokeInjectorTest, StopsTypingOnceTheTerminalLosesTheKeyboard)
{
    // Focus moves away right after the first press. The release still follows, so no key stays
    // down, but Space and Return are never pressed.
    keys.afterPress = [&] { windows.active = 9; };
    EXPECT_EQ(typeAll({K::Key_1, K::Key_Space, K::Key_Return}), false);
    EXPECT_EQ(journal.lines, (QStringList{"0.000 activate 7", "0.250 press 1", "0.270 release 1"}));

    // A window manager that does not bring it forward gets nothing at all.
    keys.afterPress = nullptr;
    journal.lines.clear();
    windows.active = 9;
    windows.honoursActivation = false;
    EXPECT_EQ(typeAll({K::Key_1}), false);
    EXPECT_EQ(journal.lines.filter("press"), QStringList());
}

TEST_F(TerminalKeystrokeInjectorTest, RefusesWhatItCannotTypeIntoTheAgentsTerminal)
{
    using R = KeystrokeInjector::Refusal;
    typeAll({K::Key_1}, std::nullopt);
    EXPECT_EQ(refusal, R::noTerminal);
    typeAll({K::Key_1}, 4242);
    EXPECT_EQ(refusal, R::noTerminal);
    typeAll({}, 300);
    EXPECT_EQ(refusal, R::notTypable);
    keys.available = false;
    EXPECT_FALSE(injector.canType());
    typeAll({K::Key_1}, 300);
    EXPECT_EQ(refusal, R::untrusted);
    // Not even an activation is recorded: each refusal comes before any window is touched.
    EXPECT_TRUE(journal.lines.isEmpty());
}

TEST_F(TerminalKeystrokeInjectorTest, AnswersAreTypedOneAtATime)
{
    std::optional<bool> first, second;
    injector.type({K::Key_1, K::Key_Return}, 300, [&](bool typed) { first = typed; });
    // Asked for while the first answer is still pending, so it has to queue instead of mixing its
    // keys in.
    injector.type({K::Key_2, K::Key_Return}, 300, [&](bool typed) { second = typed; });
    clock.advance(10);
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    // The second answer follows at the normal pace, 0.430 + 0.020 + 0.160 = 0.610, with no new 250
    // ms wait because the terminal is already in front.
    EXPECT_EQ(journal.lines.filter("press"),
              (QStringList{"0.250 press 1", "0.430 press Return", "0.610 press 2", "0.790 press Return"}));
}

TEST(TerminalWindowFinder, WalksUpToTheProcessThatOwnsAWindow)
{
    FakeProcessTree tree;
    // 10 → 11 → … → 30: twenty parents in a line; 40 ↔ 41 loop.
    for (int pid = 10; pid < 30; ++pid)
        tree.parents.insert(pid, pid + 1);
    tree.parents.insert(40, 41);
    tree.parents.insert(41, 40);
    struct Case {
        qint32 start;
        QList<ClientWindow> windows;
        QList<quint32> found;
    };
    // Pids rise by one per step, so from 10 the owner 22 is twelve steps up and 23 is thirteen.
    // The line runs on to 30, so it is the distance that rules out 23, not a missing parent.
    const Case cases[] = {
        {10, {{5, 10}, {6, 12}}, {5}}, // the start pid's own window
        {10, {{6, 12}, {8, 99}}, {6}}, // two steps up
        {10, {{6, 12}, {7, 12}}, {6, 7}}, // one process, two windows
        {10, {{9, 22}}, {9}}, // twelve steps up: still found
        {10, {{9, 23}}, {}}, // thirteen: too far
        {40, {{9, 99}}, {}}, // a loop
        {77, {{9, 78}}, {}}, // a process that does not exist
    };
    for (const Case &c : cases)
        EXPECT_EQ(TerminalWindowFinder::find(c.start, tree, c.windows), c.found) << c.start;
}

TEST(ProcProcessTree, ReadsTheParentFromAProcLikeFolder)
{
    QTemporaryDir proc;
    AgentTestFiles::write(proc.filePath("300/stat"), "300 (claude) S 200 300 200 0 -1\n");
    // The name itself contains ") b) 9 (x", so the fields have to be counted from the last closing
    // parenthesis: state S, then parent 17.
    AgentTestFiles::write(proc.filePath("301/stat"), "301 (a ) b) 9 (x) S 17 1 1\n");
    // Without a closing parenthesis there is no place to count from, so no parent is given, as for
    // a pid that has no file.
    AgentTestFiles::write(proc.filePath("302/stat"), "302 (broken\n");
    const ProcProcessTree tree(proc.path());
    EXPECT_EQ(tree.parentOf(300), 200);
    EXPECT_EQ(tree.parentOf(301), 17) << "a name with parentheses and spaces";
    EXPECT_EQ(tree.parentOf(302), std::nullopt);
    EXPECT_EQ(tree.parentOf(303), std::nullopt);
    EXPECT_EQ(tree.parentOf(-1), std::nullopt);
}
