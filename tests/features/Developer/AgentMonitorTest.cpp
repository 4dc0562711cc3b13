/*
 * Drives AgentMonitor against real files in a temporary folder, while time, scans, keystrokes and
 * folder reports come from fakes that the test steps by hand. A test writes transcripts or pending
 * requests, advances the clock so that a scan is queued in the runner, finishes that scan, and
 * then reads the monitor's lists, the coordinator's activities or the files on disk. Answers
 * travel another way, over the global thread pool and back through the event loop, so they need
 * landed() before they show. Later tests hand the monitor a FakeFolderWatcher, whose reports tell
 * a cycle where to look instead of walking the folders.
 */
#include "AgentFakes.h"
#include "AgentMonitor.h"
#include "AgentWaitingNotice.h"
#include "FakeFolderWatcher.h"
#include "ApprovalsFolder.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {
// Each test keeps its monitor in a local variable, so the monitor is destroyed before the clock,
// runner and coordinator that the fixture lends it.
class AgentMonitorTest : public testing::Test {
protected:
    // Without the agent's folder start() arms no timer and queues no scan, so the folder is made
    // here for every test. Tests about a missing folder remove it again before they start the
    // monitor.
    AgentMonitorTest() { QDir().mkpath(files.projectsDir()); }

    // The null in the backend stands where other tests pass a folder watcher, so monitors made
    // here find changed files without a report. The ManualScheduler fills both clock arguments:
    // one advance() moves the timers and the current time together.
    std::unique_ptr<AgentMonitor> makeMonitor(LiveActivityCoordinator *coordinator)
    {
        return std::make_unique<AgentMonitor>(AgentMonitorBackend{files, runner, injector, nullptr}, coordinator, clock,
                                              clock);
    }
    QString approvals(const QString &name) const { return files.approvals() + QLatin1Char('/') + name; }
    // Answers are written on the pool; the outcome comes back through the event loop.
    static void landed()
    {
        // Waiting has to come first. An outcome is queued only once its pool job has run, so
        // handling events earlier could return with nothing delivered and leave the result to
        // chance.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // `age` is in seconds. The question form holds two questions, the first a multiple choice with
    // three options and the second with a single option, which lets a test tell which of them was
    // typed.
    void request(const QString &id, double age, bool question = false)
    {
        const QString payload =
            question ? QStringLiteral(R"({"tool_use_id":"%1","tool_name":"AskUserQuestion","tool_input":{"questions":[
                  {"question":"One?","multiSelect":true,"options":[{"label":"a"},{"label":"b"},{"label":"c"}]},
                  {"question":"Two?","options":[{"label":"x"}]}]}})")
                     : QStringLiteral(R"({"tool_use_id":"%1","tool_name":"Bash","tool_input":{"command":"ls"}})");
        // An age of 5 gives a modification time 5000 ms before the manual clock's now, not the
        // machine's, so ages stay exact however long the test takes to run.
        AgentTestFiles::write(approvals(QStringLiteral("pending-%1.json").arg(id)), payload.arg(id).toUtf8(),
                              clock.now().addMSecs(-qint64(age * 1000)));
        // A question is answered by typing into a process, so it also needs a process id; a plain
        // request is answered with a response file and gets none.
        if (question)
            AgentTestFiles::write(approvals(QStringLiteral("pending-%1.pid").arg(id)), "777");
    }
    // One refresh cycle whose scan runs to the end.
    void cycle()
    {
        clock.advance(AgentMonitor::refreshInterval);
        // A loop rather than one finishNext(), so the helper also copes with a cycle that queued
        // nothing and with a scan still held from before.
        while (runner->held() > 0)
            runner->finishNext();
    }
    QString waitingText() const
    {
        // An empty string stands both for no current activity and for one without a label, so
        // tests that expect no notice check activities.count() instead.
        const auto current = activities.current();
        return current ? current->trailing.properties.value(QStringLiteral("label")).toString() : QString();
    }

    // Declaration order matters here: `files` is built from this folder's path and `activities`
    // from the clock, so both must come after what they use. The folder goes last, when nothing
    // built on it is left.
    QTemporaryDir dir;
    AgentFiles files{dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("Halyn"))};
    ManualScheduler clock;
    // Held by shared pointer so that the test can still step the runner after the monitor is gone,
    // as the mid-scan test does.
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    std::shared_ptr<FakeKeystrokeInjector> injector = std::make_shared<FakeKeystrokeInjector>();
    LiveActivityCoordinator activities{clock};
};
}

// The scan queued by start() is held through the first half, so the cycle that passes meanwhile
// can show itself only by the heartbeat. The second half lets that scan report once and then
// checks that a scan with the same findings emits neither signal.
TEST_F(AgentMonitorTest, ACycleDuringAScanOnlyWritesTheHeartbeatAndUnchangedListsEmitNothing)
{
    auto monitor = makeMonitor(&activities);
    AgentTestFiles::write(files.projectsDir() + QStringLiteral("/p/s.jsonl"), "{}\n", clock.now());
    request(QStringLiteral("a"), 1);
    monitor->start();
    EXPECT_EQ(runner->held(), 1);
    EXPECT_TRUE(monitor->isScanning());

    // A heartbeat already on its way to disk must land before the file is removed; otherwise it
    // could arrive afterwards and pass for the one this cycle has to write.
    landed();
    QFile::remove(approvals(QStringLiteral("heartbeat")));
    clock.advance(AgentMonitor::refreshInterval);
    EXPECT_EQ(runner->held(), 1) << "no second scan while one runs";
    landed();
    // The heartbeat is the manual clock's time in whole seconds, as bare digits with no line end.
    EXPECT_EQ(TestFiles::readAll(approvals(QStringLiteral("heartbeat"))),
              QByteArray::number(clock.now().toSecsSinceEpoch()));

    // Attached while the first scan is still held, so that the one report it makes is counted.
    QSignalSpy sessions(monitor.get(), &AgentMonitor::sessionsChanged);
    QSignalSpy pending(monitor.get(), &AgentMonitor::pendingChanged);
    runner->finishNext();
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_EQ(pending.count(), 1);
    ASSERT_EQ(monitor->sessions().size(), 1);
    ASSERT_EQ(monitor->pending().size(), 1);

    cycle();
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_EQ(pending.count(), 1);
}

TEST_F(AgentMonitorTest, TheNoticeFollowsWhatWaits)
{
    auto monitor = makeMonitor(&activities);
    QSignalSpy posts(&activities, &LiveActivityCoordinator::activitiesChanged);
    request(QStringLiteral("a"), 5);
    monitor->start();
    runner->finishNext();
    EXPECT_EQ(posts.count(), 1);
    // A single plain request gives a word as the label; the question added below makes two
    // entries, and the label turns into a count.
    EXPECT_EQ(waitingText(), QStringLiteral("Approve"));

    cycle(); // same state: not posted again
    EXPECT_EQ(posts.count(), 1);

    request(QStringLiteral("q"), 1, true);
    cycle();
    EXPECT_EQ(posts.count(), 2);
    EXPECT_EQ(waitingText(), QStringLiteral("2 to answer"));

    // The tap asks whoever handles open requests at tap time.
    QSignalSpy opened(monitor.get(), &AgentMonitor::openRequested);
    EXPECT_TRUE(activities.tapCurrent());
    EXPECT_EQ(opened.count(), 1);

    // Deleting the files stands for requests settled elsewhere: the next scan finds none and the
    // activity is withdrawn. The pid file of q stays behind, and does not count as a request by
    // itself.
    QFile::remove(approvals(QStringLiteral("pending-a.json")));
    QFile::remove(approvals(QStringLiteral("pending-q.json")));
    cycle();
    EXPECT_EQ(activities.count(), 0);
}

// A null coordinator is allowed: scanning, listing and answering go on as usual, so the notice is
// an extra that the rest does not depend on.
TEST_F(AgentMonitorTest, WithoutACoordinatorRequestsStillListButNothingIsPosted)
{
    auto monitor = makeMonitor(nullptr);
    request(QStringLiteral("a"), 1);
    monitor->start();
    runner->finishNext();
    EXPECT_EQ(monitor->pendingCount(), 1);
    EXPECT_TRUE(monitor->allow(QStringLiteral("a")));
    landed();
    EXPECT_EQ(monitor->pendingCount(), 0);
}

TEST_F(AgentMonitorTest, AllowingTheOnlyEntryAnswersAndRemovesTheNoticeAtOnce)
{
    auto monitor = makeMonitor(&activities);
    request(QStringLiteral("a"), 1);
    monitor->start();
    runner->finishNext();
    ASSERT_EQ(activities.count(), 1);

    // True says that the answer was taken up, not that it is written. The entry stays until the
    // pool has written resp-a and the event loop has brought the outcome back; no cycle() is run
    // here, so its removal does not wait for a scan.
    EXPECT_TRUE(monitor->allow(QStringLiteral("a")));
    EXPECT_EQ(monitor->pendingCount(), 1) << "until the answer is on disk";
    landed();
    EXPECT_TRUE(monitor->pending().isEmpty());
    EXPECT_EQ(activities.count(), 0);
    EXPECT_FALSE(QFile::exists(approvals(QStringLiteral("pending-a.json"))));
    // Compared byte for byte, so the reason text is part of what is checked; a change to the
    // wording in the monitor has to be made here as well.
    EXPECT_EQ(TestFiles::readAll(approvals(QStringLiteral("resp-a"))),
              ApprovalsFolder::decisionJson(QStringLiteral("allow"), QStringLiteral("Approved from the Halyn notch")));
}

TEST_F(AgentMonitorTest, AnAnswerThatCannotBeWrittenKeepsTheEntry)
{
    auto monitor = makeMonitor(&activities);
    request(QStringLiteral("a"), 1);
    monitor->start();
    runner->finishNext();
    // A folder that already bears the response file's name makes the write fail. deny() still
    // returns true, since the failure is known only after the pool has tried.
    QDir().mkdir(approvals(QStringLiteral("resp-a")));
    EXPECT_TRUE(monitor->deny(QStringLiteral("a")));
    landed();
    EXPECT_EQ(monitor->pendingCount(), 1);
    EXPECT_EQ(activities.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(approvals(QStringLiteral("pending-a.json"))));

    // Kept and tried again: once it can be written, the answer lands and the request goes.
    ASSERT_TRUE(QDir().rmdir(approvals(QStringLiteral("resp-a"))));
    // The retry is timed by the manual clock but writes on the pool again, hence the second
    // landed().
    clock.advance(FileWrites::defaultRetryDelay);
    landed();
    EXPECT_EQ(TestFiles::readAll(approvals(QStringLiteral("resp-a"))),
              ApprovalsFolder::decisionJson(QStringLiteral("deny"), QStringLiteral("Denied from the Halyn notch")));
    EXPECT_FALSE(QFileInfo::exists(approvals(QStringLiteral("pending-a.json"))));
    EXPECT_FALSE(monitor->allow(QStringLiteral("../a"))) << "no such request name";
}

TEST_F(AgentMonitorTest, AnEntryAnsweredDuringAScanIsNotBroughtBackByIt)
{
    auto monitor = makeMonitor(&activities);
    request(QStringLiteral("a"), 1);
    monitor->start();
    runner->finishNext();
    clock.advance(AgentMonitor::refreshInterval); // a scan starts...
    ASSERT_EQ(runner->held(), 1);
    // ...and lists the request before the user answers it.
    AgentTestFiles::write(approvals(QStringLiteral("pending-a.json.keep")),
                          TestFiles::readAll(approvals(QStringLiteral("pending-a.json"))));
    EXPECT_TRUE(monitor->allow(QStringLiteral("a")));
    landed();
    // Puts back the request that the answer removed, so the held scan finds it as it would have by
    // listing the folder a moment earlier. The monitor must remember that a was answered while
    // this scan was under way, or the entry would return to the list.
    QFile::rename(approvals(QStringLiteral("pending-a.json.keep")), approvals(QStringLiteral("pending-a.json")));
    runner->finishNext();
    EXPECT_EQ(monitor->pendingCount(), 0);
}

TEST_F(AgentMonitorTest, QuestionsAreTypedAndClearOnlyOnceTyped)
{
    auto monitor = makeMonitor(&activities);
    request(QStringLiteral("q"), 1, true);
    monitor->start();
    runner->finishNext();

    injector->refusal = KeystrokeInjector::Refusal::untrusted;
    // One inner list per question, with options numbered from 1 and in no set order: {3, 1} picks
    // c and a of the first question. A refused answer leaves the question in the list, so the same
    // call can be repeated below.
    monitor->answerQuestion(QStringLiteral("q"), {{3, 1}, {1}});
    EXPECT_TRUE(monitor->needsAccessibility());
    EXPECT_EQ(monitor->pendingCount(), 1);

    // The earlier refusal as untrusted is still in force here. A refusal for a missing terminal
    // changes the problem shown, but says nothing about whether typing is permitted, so the flag
    // must stay.
    injector->refusal = KeystrokeInjector::Refusal::noTerminal;
    monitor->answerQuestion(QStringLiteral("q"), {{3, 1}, {1}});
    EXPECT_TRUE(monitor->needsAccessibility()) << "another cause does not speak for trust";
    EXPECT_EQ(monitor->answerProblem(), QStringLiteral("noTerminal"));

    injector->refusal.reset();
    monitor->answerQuestion(QStringLiteral("q"), {{3, 1}, {1}});
    // The fake records the keys before it refuses, so the two refused attempts count too: 2 + 1 =
    // 3.
    ASSERT_EQ(injector->typed.size(), 3);
    // Only the first question's choices, ascending, as a multiple choice.
    EXPECT_EQ(injector->typed.last(),
              (QList<Qt::Key>{Qt::Key_1, Qt::Key_Space, Qt::Key_3, Qt::Key_Space, Qt::Key_Right, Qt::Key_Return}));
    // The number comes from the pid file that request() wrote beside the question.
    EXPECT_EQ(injector->pids.last(), 777);
    EXPECT_EQ(monitor->pendingCount(), 1) << "still typing";
    EXPECT_TRUE(QFile::exists(approvals(QStringLiteral("pending-q.json"))));

    // Reports the end of the typing. Only now are the request's files deleted, on the pool, so the
    // entry leaves the list after landed(), just as an allowed request does.
    injector->pendingDone(true);
    EXPECT_FALSE(monitor->needsAccessibility());
    EXPECT_EQ(monitor->answerProblem(), QString());
    EXPECT_EQ(monitor->pendingCount(), 1) << "until the request's files are gone";
    landed();
    EXPECT_EQ(monitor->pendingCount(), 0);
    EXPECT_FALSE(QFile::exists(approvals(QStringLiteral("pending-q.json"))));
    EXPECT_FALSE(QFile::exists(approvals(QStringLiteral("pending-q.pid"))));
}

TEST_F(AgentMonitorTest, AnAbandonedOrUntypableAnswerKeepsTheQuestion)
{
    auto monitor = makeMonitor(&activities);
    request(QStringLiteral("q"), 1, true);
    monitor->start();
    runner->finishNext();

    // Choice 12 is neither among the three options nor a single digit key. It is turned down
    // before the injector is asked, which is why nothing has been recorded.
    monitor->answerQuestion(QStringLiteral("q"), {{12}});
    EXPECT_EQ(monitor->answerProblem(), QStringLiteral("notTypable"));
    EXPECT_TRUE(injector->typed.isEmpty());

    monitor->answerQuestion(QStringLiteral("q"), {{2}});
    // False means the typing began but did not finish. That is no question of permission, so the
    // accessibility flag stays off, and the entry is kept so that it can be answered again.
    injector->pendingDone(false);
    EXPECT_EQ(monitor->answerProblem(), QStringLiteral("abandoned"));
    EXPECT_FALSE(monitor->needsAccessibility());
    EXPECT_EQ(monitor->pendingCount(), 1);
}

TEST_F(AgentMonitorTest, AProblemGoesWithTheQuestionItSpeaksOf)
{
    auto monitor = makeMonitor(&activities);
    request(QStringLiteral("q"), 2, true);
    request(QStringLiteral("r"), 1, true);
    monitor->start();
    runner->finishNext();
    // Removing the file and running one cycle plays an answer given outside the monitor, which
    // learns of it only through the scan.
    const auto answeredInTheTerminal = [&](const QString &id) {
        QFile::remove(approvals(QStringLiteral("pending-%1.json").arg(id)));
        clock.advance(AgentMonitor::refreshInterval);
        runner->finishNext();
    };

    // Stays set to the end of the test, so the later answer to s is refused for the same reason.
    injector->refusal = KeystrokeInjector::Refusal::noTerminal;
    monitor->answerQuestion(QStringLiteral("q"), {{1}});
    ASSERT_EQ(monitor->answerProblem(), QStringLiteral("noTerminal"));
    // The question without a problem goes first. Clearing the problem whenever any entry leaves
    // would pass the second half of this test but fail here.
    answeredInTheTerminal(QStringLiteral("r"));
    EXPECT_EQ(monitor->pendingCount(), 1);
    EXPECT_EQ(monitor->answerProblem(), QStringLiteral("noTerminal")) << "its question is still there";
    answeredInTheTerminal(QStringLiteral("q"));
    EXPECT_EQ(monitor->pendingCount(), 0);
    EXPECT_EQ(monitor->answerProblem(), QString());

    // Dropped from the list at once ("answer in the terminal"), not by a scan: the same.
    request(QStringLiteral("s"), 1, true);
    clock.advance(AgentMonitor::refreshInterval);
    runner->finishNext();
    monitor->answerQuestion(QStringLiteral("s"), {{1}});
    ASSERT_EQ(monitor->answerProblem(), QStringLiteral("noTerminal"));
    monitor->answerInTerminal(QStringLiteral("s"));
    landed();
    EXPECT_EQ(monitor->answerProblem(), QString());
}

TEST_F(AgentMonitorTest, AMonitorDestroyedMidScanPublishesNothing)
{
    auto monitor = makeMonitor(&activities);
    request(QStringLiteral("a"), 1);
    monitor->start();
    // Destroyed while the scan from start() is held, so finishNext() completes work whose owner is
    // gone and the result has to be dropped. The empty clock shows that the timer was taken back
    // too.
    monitor.reset();
    runner->finishNext();
    EXPECT_EQ(activities.count(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(AgentMonitorTest, PollsOnlyWhileTheAgentsFolderExistsAndStopsOnSleep)
{
    // Takes the projects folder made by the fixture with it, so start() finds nothing to poll.
    QDir(files.agentFolder()).removeRecursively();
    auto monitor = makeMonitor(&activities);
    monitor->start();
    EXPECT_FALSE(monitor->isTimerRunning());
    EXPECT_EQ(runner->held(), 0);

    QDir().mkpath(files.projectsDir());
    // Waking twice must not double anything: one timer is pending, and the single finishNext()
    // below is enough to empty the runner.
    monitor->wake();
    monitor->wake();
    EXPECT_TRUE(monitor->isTimerRunning());
    EXPECT_EQ(clock.pendingCount(), 1);
    runner->finishNext();
    monitor->sleep();
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(9);
    EXPECT_EQ(runner->held(), 0);
}

namespace {
// Only the folder names are compared; the kinds of change asked for are the map's values, which
// other tests read one by one.
QSet<QString> watchedFolders(const FakeFolderWatcher &watcher)
{
    return QSet<QString>(watcher.watched.keyBegin(), watcher.watched.keyEnd());
}
using Change = FolderWatcher::Change;
}

TEST_F(AgentMonitorTest, WithAFolderWatcherACycleLooksOnlyAtWhatChangedAndWalksNowAndThen)
{
    // Declared before the monitor, so that it outlives the monitor that holds a pointer to it.
    FakeFolderWatcher watcher;
    const QString project = files.projectsDir() + QStringLiteral("/p");
    AgentTestFiles::write(project + QStringLiteral("/a.jsonl"), "{}\n", clock.now());
    auto monitor = std::make_unique<AgentMonitor>(AgentMonitorBackend{files, runner, injector, &watcher}, &activities,
                                                  clock, clock);
    monitor->start();
    runner->finishNext();
    EXPECT_EQ(monitor->sessions().size(), 1);
    // The first scan is a full walk, after which the projects folder and each project found in it
    // are watched.
    EXPECT_EQ(watchedFolders(watcher), (QSet<QString>{files.projectsDir(), project}));

    // Written without a report: not seen until reported.
    AgentTestFiles::write(project + QStringLiteral("/b.jsonl"), "{}\n", clock.now());
    cycle();
    EXPECT_EQ(monitor->sessions().size(), 1);
    watcher.send(project, QStringLiteral("b.jsonl"), Change::modified);
    cycle();
    EXPECT_EQ(monitor->sessions().size(), 2);

    // A new project folder means a walk; so does the periodic one.
    AgentTestFiles::write(files.projectsDir() + QStringLiteral("/q/c.jsonl"), "{}\n", clock.now());
    watcher.send(files.projectsDir(), QStringLiteral("q"), Change::created, true);
    cycle();
    EXPECT_EQ(monitor->sessions().size(), 3);
    EXPECT_TRUE(watcher.watched.contains(files.projectsDir() + QStringLiteral("/q")));

    // No report is sent for d, so only the periodic walk can find it. The walk caused by q started
    // the count afresh: the loop runs walkEvery - 1 cycles that still list three sessions, and the
    // one after it walks and lists the fourth.
    AgentTestFiles::write(project + QStringLiteral("/d.jsonl"), "{}\n", clock.now());
    for (int i = 1; i < AgentMonitor::walkEvery; ++i)
        cycle();
    EXPECT_EQ(monitor->sessions().size(), 3);
    cycle();
    EXPECT_EQ(monitor->sessions().size(), 4);
}

// At rest a cycle wakes the main thread only for its timer: a scan that found what the last one
// sent says nothing back, and still lets the next cycle scan.
TEST_F(AgentMonitorTest, AnUnchangedScanDoesNotComeBackToTheMainThread)
{
    FakeFolderWatcher watcher;
    const QString project = files.projectsDir() + QStringLiteral("/p");
    AgentTestFiles::write(project + QStringLiteral("/a.jsonl"), "{}\n", clock.now());
    auto monitor = std::make_unique<AgentMonitor>(AgentMonitorBackend{files, runner, injector, &watcher}, &activities,
                                                  clock, clock);
    monitor->start();
    runner->finishNext();
    // mainParts() counts the results handed back to the main thread; the first scan always has
    // something to tell.
    EXPECT_EQ(runner->mainParts(), 1);

    for (int i = 0; i < 3; ++i) {
        clock.advance(AgentMonitor::refreshInterval);
        ASSERT_EQ(runner->held(), 1) << "cycle " << i << " scans again";
        runner->finishNext();
        // The scan has to be marked as ended even though nothing was sent back, or the next cycle
        // would take it for one still running and never scan.
        EXPECT_FALSE(monitor->isScanning());
    }
    EXPECT_EQ(runner->mainParts(), 1);

    QSignalSpy pending(monitor.get(), &AgentMonitor::pendingChanged);
    // No report is sent for this request, yet the next cycle lists it: unlike transcripts,
    // requests are found without the watcher.
    request(QStringLiteral("a"), 1);
    cycle();
    EXPECT_EQ(runner->mainParts(), 2);
    EXPECT_EQ(pending.count(), 1);

    // Answered while nothing scans: an unchanged folder does not bring the entry back.
    ASSERT_TRUE(monitor->allow(QStringLiteral("a")));
    landed();
    cycle();
    EXPECT_TRUE(monitor->pending().isEmpty());

    AgentTestFiles::write(project + QStringLiteral("/b.jsonl"), "{}\n", clock.now());
    watcher.send(project, QStringLiteral("b.jsonl"), Change::modified);
    cycle();
    EXPECT_EQ(monitor->sessions().size(), 2);
}

// The agent's folder made after launch (enabling the hooks writes its settings there): the
// monitor starts on the home folder's report of that one name, with no restart and no polling.
TEST_F(AgentMonitorTest, TheAgentsFolderAppearingStartsTheMonitorAtOnce)
{
    FakeFolderWatcher watcher;
    const QString home = files.home;
    QDir(files.agentFolder()).removeRecursively();
    auto monitor = std::make_unique<AgentMonitor>(AgentMonitorBackend{files, runner, injector, &watcher}, &activities,
                                                  clock, clock);
    monitor->start();
    EXPECT_FALSE(monitor->isTimerRunning());
    EXPECT_EQ(clock.pendingCount(), 0);
    // Only names appearing there: nothing of what is written in home reaches the monitor.
    EXPECT_EQ(watcher.watched.value(home), FolderWatcher::Changes(Change::created));

    // Another name appearing in home is reported as well, and must be ignored.
    watcher.send(home, QStringLiteral(".bash_history"), Change::created);
    EXPECT_FALSE(monitor->isTimerRunning());

    QDir().mkpath(files.agentFolder());
    watcher.send(home, QStringLiteral(".claude"), Change::created, true);
    EXPECT_TRUE(monitor->isTimerRunning());
    // The heartbeat is written on the pool. The scan checked below was queued by the report
    // itself, as the clock has not moved.
    landed();
    EXPECT_TRUE(QFileInfo::exists(approvals(QStringLiteral("heartbeat"))));
    EXPECT_EQ(runner->held(), 1);
    EXPECT_FALSE(watcher.watched.contains(home));

    // Asleep, the home folder is not watched; a wake finds the folder itself.
    monitor->sleep();
    // Removed during sleep, so wake() finds no agent's folder and goes back to waiting without a
    // timer.
    QDir(files.agentFolder()).removeRecursively();
    runner->finishNext();
    monitor->wake();
    EXPECT_FALSE(monitor->isTimerRunning());
    monitor->sleep();
    EXPECT_FALSE(watcher.watched.contains(home));
    QDir().mkpath(files.agentFolder());
    // A report sent before the unwatch still arrives: asleep, it starts nothing.
    Q_EMIT watcher.changed({home, QStringLiteral(".claude"), Change::created, true});
    EXPECT_FALSE(monitor->isTimerRunning());
    monitor->wake();
    EXPECT_TRUE(monitor->isTimerRunning());
}

// The agent's first run makes its projects folder after the monitor started: that folder is
// watched as soon as it appears, so the first session is listed within a cycle, not at the next
// walk a minute later; and watched for again once it goes.
TEST_F(AgentMonitorTest, AProjectsFolderMadeAfterStartIsWatchedAtOnce)
{
    FakeFolderWatcher watcher;
    QDir(files.projectsDir()).removeRecursively();
    // The fake watcher is told apart from the disk that the folder is absent, so the test keeps
    // the two in step by hand, here and further down.
    watcher.missing << files.projectsDir();
    auto monitor = std::make_unique<AgentMonitor>(AgentMonitorBackend{files, runner, injector, &watcher}, &activities,
                                                  clock, clock);
    monitor->start();
    runner->finishNext();
    cycle();
    // With no projects folder to watch, its parent is watched instead, and only for names that
    // appear in it.
    EXPECT_EQ(watcher.watched.value(files.agentFolder()), FolderWatcher::Changes(Change::created));
    EXPECT_FALSE(watcher.isWatching(files.projectsDir()));

    // Has to come before the report below, because the monitor tries to watch the folder while it
    // handles that report.
    watcher.missing.clear();
    const QString project = files.projectsDir() + QStringLiteral("/-home-me-repo");
    AgentTestFiles::write(project + QStringLiteral("/s.jsonl"), "{}\n", clock.now());
    watcher.send(files.agentFolder(), QStringLiteral("projects"), Change::created, true);
    EXPECT_TRUE(watcher.isWatching(files.projectsDir()));
    EXPECT_FALSE(watcher.isWatching(files.agentFolder()));
    cycle();
    EXPECT_EQ(monitor->sessions().size(), 1);
    EXPECT_TRUE(watcher.isWatching(project));

    QDir(files.projectsDir()).removeRecursively();
    watcher.missing << files.projectsDir();
    watcher.remove(files.projectsDir());
    cycle();
    EXPECT_TRUE(monitor->sessions().isEmpty());
    // Back to watching the parent. The timer keeps running because the agent's folder itself is
    // still there, unlike in the next test.
    EXPECT_TRUE(watcher.isWatching(files.agentFolder()));
    EXPECT_TRUE(monitor->isTimerRunning());
}

// The agent's folder removed from under a running monitor: nothing is left to watch, so nothing
// ticks until it appears again.
TEST_F(AgentMonitorTest, TheAgentsFolderGoneStopsTheHeartbeat)
{
    FakeFolderWatcher watcher;
    auto monitor = std::make_unique<AgentMonitor>(AgentMonitorBackend{files, runner, injector, &watcher}, &activities,
                                                  clock, clock);
    monitor->start();
    runner->finishNext();
    ASSERT_EQ(clock.pendingCount(), 1);
    QDir(files.agentFolder()).removeRecursively();
    // The report names only the projects folder, as in the test before, but this time its parent
    // is gone too. The monitor has to look at the disk to tell the two cases apart, and it drops
    // the timer at once, with no cycle in between.
    watcher.remove(files.projectsDir());
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_TRUE(watcher.isWatching(files.home));
    QDir().mkpath(files.agentFolder());
    watcher.send(files.home, QStringLiteral(".claude"), Change::created, true);
    EXPECT_EQ(clock.pendingCount(), 1);
}
