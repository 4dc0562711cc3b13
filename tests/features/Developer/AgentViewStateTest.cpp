#include "AgentFakes.h"
#include "AgentLists.h"
#include "AgentMonitor.h"
#include "ApprovalHook.h"
#include "DeveloperViewState.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "PoolHold.h"
#include "QuestionCardState.h"
#include "TestFiles.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QVariantMap question(const QString &text, bool multi, int options, const QString &header = {})
{
    QVariantList list;
    for (int i = 1; i <= options; ++i)
        list.append(QVariantMap{{"label", QStringLiteral("option %1").arg(i)}, {"description", QString()}});
    return {{"header", header}, {"text", text}, {"multiSelect", multi}, {"options", list}};
}

QVariantList numbers(std::initializer_list<int> values)
{
    QVariantList list;
    for (int v : values)
        list.append(v);
    return list;
}

AgentSession session(const QString &id, AgentStatus status, qint64 tokens = 0)
{
    AgentSession s;
    s.id = id;
    s.status = status;
    s.tokens = tokens;
    return s;
}

PendingApproval approval(const QString &id, bool question)
{
    PendingApproval p;
    p.id = id;
    p.tool = question ? "AskUserQuestion" : "Bash";
    if (question)
        p.questions = {AgentQuestion{"", "Which?", false, {{"a", ""}}}};
    return p;
}

} // namespace

TEST(AgentRowLook, TokenLabelsAndTheLine)
{
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 tok"},          {999, "999 tok"},      {1000, "1k tok"},      {15600, "16k tok"},
        {999999, "1000k tok"}, {1000000, "1.0M tok"}, {2560000, "2.6M tok"},
    };
    for (const auto &[tokens, text] : cases)
        EXPECT_EQ(AgentRowLook::tokenLabel(tokens), QString::fromUtf8(text)) << tokens;

    AgentSession s = session("s", AgentStatus::waiting);
    s.action = "Reading files";
    s.waitingNote = "Claude needs your permission to use Bash";
    EXPECT_EQ(AgentRowLook::line(s), *s.waitingNote);
    s.waitingNote.reset();
    EXPECT_EQ(AgentRowLook::line(s), "Reading files");
}

TEST(QuestionCardState, InstantCompleteAndChoices)
{
    QuestionCardState card;
    QSignalSpy answered(&card, &QuestionCardState::answered);

    // One single-choice question: a tap answers at once, and there is no Send.
    card.setQuestions({question("Pick", false, 3)});
    EXPECT_TRUE(card.instant());
    EXPECT_FALSE(card.showsSend());
    card.tap(2);
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered.at(0).at(0).toList(), (QVariantList{numbers({2})}));

    // Multiple choice: taps toggle down to an empty set, which is not complete; Send passes the
    // numbers ascending whatever the order of the taps.
    answered.clear();
    card.setQuestions({question("Several", true, 4)});
    EXPECT_FALSE(card.instant());
    EXPECT_TRUE(card.showsSend());
    card.tap(3);
    card.tap(3);
    EXPECT_FALSE(card.complete());
    card.submit();
    EXPECT_EQ(answered.size(), 0) << "nothing chosen, nothing sent";
    card.tap(3);
    card.tap(1);
    EXPECT_TRUE(card.complete());
    EXPECT_EQ(card.chosen(), numbers({1, 3}));
    QList<bool> marks;
    for (const QVariant &option : card.options())
        marks.append(option.toMap().value("chosen").toBool());
    EXPECT_EQ(marks, (QList<bool>{true, false, true, false}));
    card.submit();
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered.at(0).at(0).toList(), (QVariantList{numbers({1, 3})}));
}

// A view's Send pill binds `complete`: it must hear of every change, whatever brings it.
TEST(QuestionCardState, CompleteIsAnnouncedWheneverItChanges)
{
    QuestionCardState card;
    const QMetaObject *meta = card.metaObject();
    QSignalSpy notified(&card, meta->property(meta->indexOfProperty("complete")).notifySignal());
    bool bound = card.complete(); // what a binding holds: read at start and on each notice
    const auto step = [&](const char *what, const std::function<void()> &change, bool expected) {
        SCOPED_TRACE(what);
        notified.clear();
        change();
        if (!notified.isEmpty())
            bound = card.complete();
        EXPECT_EQ(card.complete(), expected);
        EXPECT_EQ(bound, expected);
    };
    step(
        "questions arrive",
        [&] {
            card.setQuestions({question("Several", true, 3), question("More", false, 2)});
        },
        false);
    step(
        "a choice", [&] { card.tap(2); }, true);
    step(
        "the choice undone", [&] { card.tap(2); }, false);
    step(
        "chosen again", [&] { card.tap(1); }, true);
    step(
        "new questions", [&] { card.setQuestions({question("Other", true, 2)}); }, false);
    step(
        "no questions", [&] { card.setQuestions({}); }, true);
}

TEST(QuestionCardState, OnlyTheFirstQuestionAndNineOptionsCanBeTyped)
{
    QuestionCardState card;
    QSignalSpy answered(&card, &QuestionCardState::answered);
    // Two questions, the first single choice with twelve options: not instant, a tap replaces.
    card.setQuestions({question("First", false, 12), question("Second", true, 2), question("Third", false, 2)});
    EXPECT_FALSE(card.instant());
    EXPECT_EQ(card.rest(), (QStringList{"Second", "Third"}));
    EXPECT_FALSE(card.complete()) << "Send waits for the first question's choice";
    card.tap(10);
    EXPECT_FALSE(card.complete()) << "an option past nine has no key";
    EXPECT_FALSE(card.options().at(9).toMap().value("selectable").toBool());
    EXPECT_TRUE(card.options().at(8).toMap().value("selectable").toBool());
    card.tap(4);
    card.tap(2);
    EXPECT_EQ(card.chosen(), numbers({2}));
    EXPECT_TRUE(card.complete());
    card.submit();
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered.at(0).at(0).toList(), (QVariantList{numbers({2}), QVariantList(), QVariantList()}));

    // Where keys cannot be typed the card is for the terminal only.
    answered.clear();
    card.setCanType(false);
    EXPECT_FALSE(card.showsSend());
    EXPECT_FALSE(card.options().at(0).toMap().value("selectable").toBool());
    card.tap(1);
    card.submit();
    EXPECT_EQ(answered.size(), 0);
}

TEST(DeveloperViewState, Badges)
{
    using S = AgentStatus;
    using K = StatusDot::Kind;
    struct Case {
        QList<AgentSession> sessions;
        QList<PendingApproval> pending;
        DeveloperViewState::Badge badge;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{}, {approval("a", false), approval("b", false)}, {K::waiting, "2 to approve"}},
        {{session("r", S::running)},
         {approval("a", false), approval("b", false), approval("c", false), approval("q", true)},
         {K::waiting, "4 to answer"}},
        {{session("w", S::waiting), session("r1", S::running), session("r2", S::running)},
         {},
         {K::waiting, "1 waiting"}},
        {{session("r1", S::running), session("i", S::idle), session("r2", S::running)}, {}, {K::running, "2 live"}},
        {{session("a", S::idle), session("b", S::idle), session("c", S::idle)}, {}, {K::idle, "3 recent"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeveloperViewState::badge(c.sessions, c.pending), c.badge) << c.badge.text.toStdString();
}

namespace {
// The switch's writes and the looks at the settings run on the pool; their outcome comes back
// through the event loop, and a look may hand a write of its own.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}
}

namespace {
class DeveloperViewStateTest : public testing::Test {
protected:
    DeveloperViewStateTest()
    {
        QDir().mkpath(files.projectsDir());
        state.setMonitor(&monitor);
    }
    // Root may write anywhere: an immutable folder is what refuses the settings' new file; anyone
    // else is refused by the folder's permissions. False when the file system takes no flag.
    bool setWritable(const QString &folder, bool writable)
    {
        QDir().mkpath(folder);
        if (::geteuid() != 0) {
            const QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner;
            return QFile::setPermissions(folder, writable ? readable | QFile::WriteOwner : readable);
        }
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = writable ? (flags & ~FS_IMMUTABLE_FL) : (flags | FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }

    QTemporaryDir dir;
    AgentFiles files{dir.filePath("home"), dir.filePath("Halyn")};
    ManualScheduler clock;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    std::shared_ptr<FakeKeystrokeInjector> injector = std::make_shared<FakeKeystrokeInjector>();
    AgentMonitor monitor{AgentMonitorBackend{files, runner, injector, nullptr}, nullptr, clock, clock};
    DeveloperViewState state;
};
}

TEST_F(DeveloperViewStateTest, SwitchTextsFailureAndReadBack)
{
    EXPECT_FALSE(state.approvalsInstalled());
    EXPECT_EQ(state.cardTitle(), "Answer prompts on the notch");
    EXPECT_EQ(state.switchLabel(), "Enable");
    EXPECT_EQ(state.cardSubtitle(), "Approve or deny Claude Code prompts here, without leaving your editor.");

    // Switching on fails while the settings cannot be written, and succeeds afterwards.
    ASSERT_TRUE(setWritable(files.agentFolder(), false))
        << "the file system of the temporary folder takes no immutable flag";
    state.toggleApprovals();
    EXPECT_FALSE(state.installFailed()) << "nothing shown before the outcome";
    settle();
    setWritable(files.agentFolder(), true);
    EXPECT_FALSE(state.approvalsInstalled());
    EXPECT_TRUE(state.installFailed());
    EXPECT_EQ(state.switchLabel(), "Enable");
    EXPECT_EQ(state.cardSubtitle(), "Couldn't update ~/.claude/settings.json — check its permissions.");
    state.toggleApprovals();
    EXPECT_FALSE(state.approvalsInstalled()) << "not before the settings are written";
    settle();
    EXPECT_TRUE(state.approvalsInstalled());
    EXPECT_FALSE(state.installFailed());
    EXPECT_TRUE(ApprovalHook::isInstalled(files));
    EXPECT_EQ(state.cardTitle(), "Answering prompts on the notch");
    EXPECT_EQ(state.switchLabel(), "Off");
    EXPECT_EQ(state.cardSubtitle(), "Allow or Deny appears here and on the notch when a session asks.");

    // A switch-off that could not write leaves the hook answering prompts, and says so.
    setWritable(files.agentFolder(), false);
    state.toggleApprovals();
    settle();
    setWritable(files.agentFolder(), true);
    EXPECT_TRUE(ApprovalHook::isInstalled(files));
    EXPECT_TRUE(state.approvalsInstalled());
    EXPECT_TRUE(state.installFailed());
    state.toggleApprovals();
    settle();
    EXPECT_FALSE(state.approvalsInstalled());
    EXPECT_FALSE(state.installFailed());

    // Installed elsewhere: the next appearance shows it.
    ApprovalHook::install(files);
    state.appear();
    settle();
    EXPECT_TRUE(state.approvalsInstalled());
}

// The agent's settings are the user's file, on whatever disk holds the home folder: showing the
// tab reads them on the pool, and until that look is back the switch shows what was last seen.
// A look that a switch overtook is no answer: it read the file before the switch landed.
TEST_F(DeveloperViewStateTest, ShowingTheTabReadsTheSettingsOffTheMainThread)
{
    ApprovalHook::install(files);
    {
        PoolHold hold;
        state.appear();
        EXPECT_FALSE(state.approvalsInstalled()) << "the settings were read on the main thread";
    }
    settle();
    EXPECT_TRUE(state.approvalsInstalled());

    // Elsewhere the hook goes and comes back; the tab, shown, looks before it is switched off. On
    // one pool thread the look reads before the switch writes and comes back first.
    QFile::remove(files.settingsFile());
    state.appear();
    settle();
    ASSERT_FALSE(state.approvalsInstalled());
    ApprovalHook::install(files);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    const auto restore = qScopeGuard([&] { pool->setMaxThreadCount(threads); });
    pool->setMaxThreadCount(1);
    QList<bool> shown;
    QObject::connect(&state, &DeveloperViewState::switchChanged, [&] { shown << state.approvalsInstalled(); });
    {
        PoolHold hold;
        state.appear();
        monitor.setApprovals(false);
    }
    settle();
    EXPECT_EQ(shown, QList<bool>{false}) << "the look the switch overtook was shown";
    EXPECT_FALSE(ApprovalHook::isInstalled(files));
    EXPECT_FALSE(state.approvalsInstalled());
}

// Off takes back everything Enable added: the agent's settings read as they did before (the very
// bytes), and a folder made for them alone goes with them, so the heartbeat stops; a folder of
// the user's is still watched.
// The agents' settings file we made is deleted: as the tab shows, the mark that we made it goes
// (a file found there later is the user's), off the main thread, and that is no answer to the
// switch. A switch on its way is never replaced by it: that switch's own job reads the file.
TEST_F(DeveloperViewStateTest, TheMarkOfADeletedSettingsFileGoesWithoutTakingTheSwitchsPlace)
{
    const QString mark = files.settingsMadeHere();
    state.toggleApprovals();
    settle();
    ASSERT_TRUE(state.approvalsInstalled());
    ASSERT_TRUE(QFileInfo::exists(mark));

    QFile::remove(files.settingsFile());
    state.appear();
    settle();
    EXPECT_FALSE(state.approvalsInstalled());
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_FALSE(state.approvalsInstalled()) << "the mark's removal answered as the switch";
    EXPECT_FALSE(state.installFailed());

    ApprovalHook::install(files);
    QFile::remove(files.settingsFile());
    {
        PoolHold hold;
        state.toggleApprovals(); // waits for the pool
        state.appear();
    }
    settle();
    EXPECT_TRUE(ApprovalHook::isInstalled(files)) << "the switch on its way was replaced";
    EXPECT_TRUE(state.approvalsInstalled());
    EXPECT_TRUE(QFileInfo::exists(mark)) << "the file is ours again";
}

TEST(DeveloperViewStateSwitch, OffLeavesTheAgentsSettingsAsEnableFoundThem)
{
    struct Case {
        const char *name;
        bool folder; // the agent's folder is there before
        std::optional<QByteArray> settings; // none: no settings file
    };
    const Case cases[] = {
        {"no folder, no file", false, std::nullopt},
        {"the agent's folder without settings", true, std::nullopt},
        {"the user's own hooks", true,
         R"({ "hooks": {"Notification": [{"hooks":[{"type":"command","command":"notify-send hi"}]}],
   "PreToolUse":[ {"matcher":"Bash","hooks":[{"type":"command","command":"mine"}]}]},
  "model":"opus" }
)"},
        {"other keys only", true, "{\n\t\"model\" : \"opus\",\n\t\"env\": {\"B\": \"2\", \"A\": \"1\"}\n}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const AgentFiles files{dir.filePath("home"), dir.filePath("Halyn")};
        QDir().mkpath(files.home);
        if (c.folder)
            QDir().mkpath(files.agentFolder());
        if (c.settings)
            AgentTestFiles::write(files.settingsFile(), *c.settings);
        ManualScheduler clock;
        AgentMonitor monitor{AgentMonitorBackend{files, std::make_shared<HeldRunner>(),
                                                 std::make_shared<FakeKeystrokeInjector>(), nullptr},
                             nullptr, clock, clock};
        DeveloperViewState state;
        state.setMonitor(&monitor);
        monitor.start();
        // Twice: what one round leaves behind must not change the next.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            state.toggleApprovals();
            settle();
            ASSERT_TRUE(state.approvalsInstalled());
            ASSERT_TRUE(AgentAlertsSetup::isInstalled(files));
            state.appear(); // as the program's watcher reports the folder appearing
            EXPECT_EQ(clock.pendingCount(), 1) << "the heartbeat runs while enabled";

            state.toggleApprovals();
            settle();
            EXPECT_FALSE(state.approvalsInstalled());
            EXPECT_FALSE(state.installFailed());
            EXPECT_FALSE(AgentAlertsSetup::isInstalled(files));
            EXPECT_FALSE(QFileInfo::exists(files.settingsBackup()));
            EXPECT_EQ(QFileInfo::exists(files.settingsFile()), c.settings.has_value());
            if (c.settings)
                EXPECT_EQ(TestFiles::readAll(files.settingsFile()), *c.settings);
            EXPECT_EQ(QFileInfo(files.agentFolder()).isDir(), c.folder);
            EXPECT_EQ(clock.pendingCount(), c.folder ? 1 : 0);
            EXPECT_EQ(monitor.isTimerRunning(), c.folder);
        }
    }
}

TEST_F(DeveloperViewStateTest, TheHintNamesWhyAnAnswerWasNotTyped)
{
    auto write = [&](const QString &name, const QByteArray &bytes) {
        AgentTestFiles::write(files.approvals() + "/" + name, bytes, clock.now());
    };
    write(
        "pending-q.json",
        R"({"tool_use_id":"q","tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Go?","options":[{"label":"y"}]}]}})");
    monitor.start();
    runner->finishNext();
    ASSERT_EQ(monitor.pending().size(), 1);
    EXPECT_FALSE(state.hintVisible());
    EXPECT_EQ(state.hintTitle(), "Halyn couldn't type your answer");

    struct Case {
        std::optional<KeystrokeInjector::Refusal> refusal;
        bool typed;
        const char *hint;
    };
    using R = KeystrokeInjector::Refusal;
    const Case cases[] = {
        {R::noTerminal, false, "Couldn't bring the agent's terminal to the front — answer there."},
        {std::nullopt, false, "Couldn't bring the agent's terminal to the front — answer there."},
        {R::untrusted, false, "Typing answers needs an X11 session."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint);
        injector->refusal = c.refusal;
        monitor.answer("q", QVariantList{QVariant(numbers({1}))});
        if (!c.refusal)
            injector->pendingDone(c.typed);
        EXPECT_EQ(state.hintText(), QString::fromUtf8(c.hint));
        EXPECT_EQ(monitor.pending().size(), 1) << "the card stays";
    }
    injector->refusal.reset();
    monitor.answer("q", QVariantList{QVariant(numbers({1}))});
    injector->pendingDone(true);
    EXPECT_FALSE(state.hintVisible());
    settle(); // the request's files go on the pool, then its card
    EXPECT_TRUE(monitor.pending().isEmpty());
}

TEST(AgentLists, SessionsAndRequestsChangeByIdUnderTheTester)
{
    AgentSessionListModel sessions;
    QAbstractItemModelTester tester(&sessions, QAbstractItemModelTester::FailureReportingMode::Fatal);
    sessions.setSessions({session("a", AgentStatus::running, 1500), session("b", AgentStatus::idle)});
    const QPersistentModelIndex b(sessions.index(1));
    AgentSession waiting = session("a", AgentStatus::waiting, 1500);
    waiting.waitingNote = "Needs you";
    sessions.setSessions({session("c", AgentStatus::running), session("b", AgentStatus::idle), waiting});
    EXPECT_EQ(b.row(), 1);
    EXPECT_EQ(sessions.get(2).value("line"), "Needs you");
    EXPECT_EQ(sessions.get(2).value("status"), int(StatusDot::Kind::waiting));
    EXPECT_EQ(sessions.get(0).value("status"), int(StatusDot::Kind::running));
    EXPECT_EQ(sessions.get(1).value("status"), int(StatusDot::Kind::idle));
    EXPECT_EQ(sessions.get(2).value("tokenLabel"), "2k tok");

    PendingApprovalListModel pending;
    QAbstractItemModelTester pendingTester(&pending, QAbstractItemModelTester::FailureReportingMode::Fatal);
    pending.setPending({approval("q", true), approval("p", false)});
    const QPersistentModelIndex q(pending.index(0));
    pending.setPending({approval("n", false), approval("q", true)});
    EXPECT_EQ(q.row(), 1);
    const QVariantList questions = pending.get(1).value("questions").toList();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.at(0).toMap().value("text"), "Which?");
    EXPECT_FALSE(pending.get(0).value("isQuestion").toBool());
}
