/*
 * Runs the generated hook scripts as real processes and checks what they print and which files
 * they leave in the approvals folder. SetUp writes the scripts and a fresh heartbeat; pre and post
 * then run one script to its end, by way of start, which feeds it the payload, and finish, which
 * expects a clean exit and returns the output. A test that has to act while a script is waiting
 * calls start and finish itself. Empty output means the hook takes no part in the decision, and
 * the ask text hands it back to the agent.
 */
#include "AgentFakes.h"
#include "ApprovalHook.h"
#include "HookScripts.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The generated scripts run under dash as the agent runs them: the command from the agent's
// settings, the payload on standard input.
namespace {
// All three values are filled in by one arg call, so a percent sign in a value is not expanded
// again. They are not JSON-escaped, so a quote in one would break the payload.
QByteArray payload(const char *tool, const char *mode, const char *id)
{
    return QStringLiteral(R"({"session_id":"s","tool_name":"%1","permission_mode":"%2","tool_use_id":"%3",)"
                          R"("tool_input":{"command":"ls"}})")
        .arg(QLatin1String(tool), QLatin1String(mode), QLatin1String(id))
        .toUtf8();
}

class HookScriptsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ApprovalHook::writeScript(files, limits));
        // Without a fresh heartbeat a Bash request gets the ask text at once, and no test would
        // reach the waiting or answering part of the script.
        beat(0);
    }
    // Sets the heartbeat's age in seconds (real time: the script reads the system clock).
    void beat(int age)
    {
        // The content is "0" at any age; only the file's modification time changes.
        AgentTestFiles::write(approval(QStringLiteral("heartbeat")), "0",
                              QDateTime::currentDateTimeUtc().addSecs(-age));
    }
    QString approval(const QString &name) const { return files.approvals() + QLatin1Char('/') + name; }
    QStringList approvalFiles() const
    {
        // Sorted by name, QDir's default, so tests can compare with a fixed list. Hidden files are
        // not included.
        QStringList names = QDir(files.approvals()).entryList(QDir::Files);
        names.removeAll(QStringLiteral("heartbeat"));
        names.removeAll(QStringLiteral("pretooluse.sh"));
        names.removeAll(QStringLiteral("posttooluse.sh"));
        return names;
    }
    std::unique_ptr<QProcess> start(const QString &command, const QByteArray &input)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("dash"), {QStringLiteral("-c"), command});
        p->write(input);
        // Ends the script's standard input; a script that reads to the end would otherwise keep
        // waiting.
        p->closeWriteChannel();
        return p;
    }
    QByteArray finish(QProcess &p)
    {
        EXPECT_TRUE(p.waitForFinished(15000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        return p.readAllStandardOutput();
    }
    QByteArray pre(const QByteArray &input)
    {
        // The temporary process object lives until the whole expression ends, so it is still there
        // while finish waits on it.
        return finish(*start(HookScripts::scriptCommand(files.preToolScript()), input));
    }
    QByteArray post(const QByteArray &input)
    {
        return finish(*start(HookScripts::scriptCommand(files.postToolScript()), input));
    }

    QTemporaryDir dir;
    AgentFiles files{dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("Halyn"))};
    HookScripts::Limits limits;
    const QByteArray ask = HookScripts::askDecision;
};
}

TEST_F(HookScriptsTest, OnlyTheDefaultModeAsksAndQuestionsGoThroughEveryMode)
{
    EXPECT_EQ(pre(payload("Bash", "acceptEdits", "t1")), QByteArray());
    EXPECT_EQ(pre(payload("Bash", "bypassPermissions", "t1")), QByteArray());
    EXPECT_TRUE(approvalFiles().isEmpty());

    // A question is recorded even in plan mode, but the hook prints nothing and does not wait for
    // an answer.
    EXPECT_EQ(pre(payload("AskUserQuestion", "plan", "q1")), QByteArray());
    EXPECT_EQ(approvalFiles(), (QStringList{QStringLiteral("pending-q1.json"), QStringLiteral("pending-q1.pid")}));
}

TEST_F(HookScriptsTest, AQuestionLeavesItsPayloadAndTheAgentsProcessPrivately)
{
    const QByteArray question = payload("AskUserQuestion", "default", "q1");
    EXPECT_EQ(pre(question), QByteArray());
    EXPECT_EQ(TestFiles::readAll(approval(QStringLiteral("pending-q1.json"))), question);
    // The first ancestor that is not a shell is this test, which plays the agent.
    EXPECT_EQ(TestFiles::readAll(approval(QStringLiteral("pending-q1.pid"))),
              QByteArray::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(TestFiles::modeOf(approval(QStringLiteral("pending-q1.json"))), 0600);
    EXPECT_EQ(TestFiles::modeOf(approval(QStringLiteral("pending-q1.pid"))), 0600);

    // The id alone is enough for the post script to remove both the request and its pid file.
    EXPECT_EQ(post(R"({"tool_use_id":"q1"})"), QByteArray());
    EXPECT_TRUE(approvalFiles().isEmpty());
}

TEST_F(HookScriptsTest, AQuietProgramHandsTheDecisionBack)
{
    // At 31 s the heartbeat counts as stale. Bash gets the ask text, a question gets no output,
    // and neither leaves a request behind.
    beat(31);
    EXPECT_EQ(pre(payload("Bash", "default", "t1")), ask);
    EXPECT_EQ(pre(payload("AskUserQuestion", "default", "q1")), QByteArray());
    EXPECT_TRUE(approvalFiles().isEmpty());
    // A missing heartbeat has the same effect as a stale one.
    QFile::remove(approval(QStringLiteral("heartbeat")));
    EXPECT_EQ(pre(payload("Bash", "default", "t1")), ask);
    EXPECT_TRUE(approvalFiles().isEmpty());
}

TEST_F(HookScriptsTest, AnswersPassThroughAndAnEmptyOneAsks)
{
    const QByteArray deny =
        R"({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"deny","permissionDecisionReason":"Denied from the Halyn notch"}})";
    // The answer is in place before the hook starts, so the hook finds it without anyone having to
    // reply during the run.
    AgentTestFiles::write(approval(QStringLiteral("resp-t1")), deny);
    EXPECT_EQ(pre(payload("Bash", "default", "t1")), deny);
    // An empty answer still ends the wait, but the ask text is printed in place of the empty
    // content.
    AgentTestFiles::write(approval(QStringLiteral("resp-t2")), "");
    EXPECT_EQ(pre(payload("Bash", "default", "t2")), ask);
    EXPECT_TRUE(approvalFiles().isEmpty());
}

TEST_F(HookScriptsTest, InvalidIdsNameNoFile)
{
    // No id, a path out of the folder, a space, and two ids that would run a command if the shell
    // ever expanded them unquoted.
    for (const char *id : {"", "../../escape", "a b", "x;touch y", "x$(id)"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(pre(payload("Bash", "default", id)), ask);
        EXPECT_EQ(pre(payload("AskUserQuestion", "default", id)), QByteArray());
        EXPECT_EQ(post(payload("AskUserQuestion", "default", id)), QByteArray());
    }
    EXPECT_TRUE(approvalFiles().isEmpty());
    // Halyn is still the only entry beside the approvals, so no id has created a file further up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Halyn")});
    // One character over the 128 that are allowed. The temporary byte array lives until the call
    // is over, so the pointer stays valid.
    EXPECT_EQ(pre(payload("Bash", "default", QString(129, QLatin1Char('a')).toLatin1().constData())), ask);
}

TEST_F(HookScriptsTest, TheWaitEndsWhenTheHeartbeatGoesStale)
{
    auto hook = start(HookScripts::scriptCommand(files.preToolScript()), payload("Bash", "default", "t1"));
    // The request's file shows that the script is past its first heartbeat check. Ageing the
    // heartbeat sooner could end the run there and leave the wait itself untested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(approval(QStringLiteral("pending-t1.json"))); }, 10000));
    EXPECT_FALSE(hook->waitForFinished(300)) << "it waits while the program is alive";
    beat(31);
    EXPECT_EQ(finish(*hook), ask);
    EXPECT_TRUE(approvalFiles().isEmpty());
}

TEST_F(HookScriptsTest, TheWaitEndsAtItsWallClockLimit)
{
    // Replaces the script from SetUp with one that has other limits, so it has to come before the
    // run.
    ASSERT_TRUE(ApprovalHook::writeScript(files, {30, 1, 600}));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(pre(payload("Bash", "default", "t1")), ask);
    // The lower bound shows that the hook did wait; the upper one stays well below the 15 s after
    // which finish gives up.
    EXPECT_GE(timer.elapsed(), 100);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(approvalFiles().isEmpty());
}

TEST_F(HookScriptsTest, TheEventsCommandAppendsOnlyWhileTheFolderExists)
{
    const QString command = HookScripts::eventsCommand(files.support);
    const QByteArray notification = R"({"transcript_path":"/t","message":"Claude is waiting"})";
    EXPECT_EQ(finish(*start(command, notification)), QByteArray());
    EXPECT_EQ(finish(*start(command, notification)), QByteArray());
    const QList<QByteArray> lines = TestFiles::readAll(files.eventsFile()).split('\n');
    // Two lines that each end in a line break split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    // Each line is the Unix time in seconds, one space and the payload unchanged.
    EXPECT_TRUE(lines[0].endsWith(QByteArray(QByteArray(" ") + notification)));
    EXPECT_NEAR(lines[0].left(lines[0].indexOf(' ')).toLongLong(), QDateTime::currentSecsSinceEpoch(), 5);
    EXPECT_EQ(TestFiles::modeOf(files.eventsFile()), 0600);

    QDir(files.support).removeRecursively();
    // With the folder gone the command still has to exit with 0 and print nothing, and it must not
    // create the folder again.
    EXPECT_EQ(finish(*start(command, notification)), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(files.support));
}
