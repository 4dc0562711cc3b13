/*
 * Exercises the folder through which approval requests and their answers pass as files:
 * pending-<id>.json with an optional pending-<id>.pid beside it, resp-<id>, and a heartbeat. Tests
 * write such files with chosen ages, call the folder, then check both what it returns and what is
 * left on disk. File ages and the time handed to the folder come from the same ManualScheduler, so
 * age limits are met exactly and nothing sleeps. Pid parsing, summaries and decision text are
 * static functions and are tested without a folder.
 */
#include "AgentFakes.h"
#include "ApprovalsFolder.h"
#include "ManualScheduler.h"
#include "TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {
class ApprovalsFolderTest : public testing::Test {
protected:
    QString file(const QString &name) const { return dir.filePath(name); }
    // Counts in whole milliseconds, so ago(1.5) lies 1500 ms before the clock's present and finer
    // fractions are cut off.
    QDateTime ago(double seconds) const { return clock.now().addMSecs(-qint64(seconds * 1000)); }
    // The id goes into the file name only. The payload carries its own tool_use_id, which a test
    // may leave out or make different.
    void request(const QString &id, const QByteArray &payload, double age)
    {
        AgentTestFiles::write(file(QStringLiteral("pending-%1.json").arg(id)), payload, ago(age));
    }
    // The entries test relies on these values: the repo "app" comes from the cwd and the summary
    // "ls" from the command.
    static QByteArray bash(const QString &id)
    {
        return QStringLiteral(
                   R"({"tool_use_id":"%1","tool_name":"Bash","cwd":"/src/app","tool_input":{"command":"ls"}})")
            .arg(id)
            .toUtf8();
    }

    QTemporaryDir dir;
    ManualScheduler clock;
    // Must stay below dir: members are initialised in declaration order, and this one reads
    // dir.path().
    ApprovalsFolder folder{dir.path()};
};

// Malformed text would give an empty object here, not an empty optional, so the case of no input
// at all has to be passed as std::nullopt.
std::optional<QJsonObject> input(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
}

TEST_F(ApprovalsFolderTest, OldAnswersAndRequestsGo)
{
    // The limits are inclusive: an answer aged 10 s stays and one aged 11 s goes, while for
    // requests the same edge lies between 70 s and 71 s.
    AgentTestFiles::write(file(QStringLiteral("resp-kept")), "x", ago(10));
    AgentTestFiles::write(file(QStringLiteral("resp-gone")), "x", ago(11));
    request(QStringLiteral("young"), bash(QStringLiteral("young")), 70);
    request(QStringLiteral("old"), bash(QStringLiteral("old")), 71);
    // Given no age of its own: it is expected to go because its request goes.
    AgentTestFiles::write(file(QStringLiteral("pending-old.pid")), "42");
    // Requests that cannot be shown stay until they are old like any other.
    request(QStringLiteral("noid"), R"({"tool_name":"Bash"})", 69);
    request(QStringLiteral("bad"), "{not json", 69);
    request(QStringLiteral("oldbad"), "{not json", 71);
    AgentTestFiles::write(file(QStringLiteral("pending-oldbad.pid")), "");

    // The scan clears old files as well as listing requests, so the checks on the disk have to
    // follow it. Of the three requests that stay, only "young" is listed, because the other two
    // have no id or no readable JSON.
    const QList<PendingApproval> pending = folder.scan(clock.now());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().id, QStringLiteral("young"));
    for (const char *kept : {"resp-kept", "pending-young.json", "pending-noid.json", "pending-bad.json"})
        EXPECT_TRUE(QFile::exists(file(QLatin1String(kept)))) << kept;
    for (const char *gone :
         {"resp-gone", "pending-old.json", "pending-old.pid", "pending-oldbad.json", "pending-oldbad.pid"})
        EXPECT_FALSE(QFile::exists(file(QLatin1String(gone)))) << gone;
}

TEST_F(ApprovalsFolderTest, NamesWithAnInvalidIdAreNeverTouched)
{
    const QString longId(129, QLatin1Char('a'));
    // One name for each way an id can fail: a space, nothing at all, a dot, 129 characters, a
    // letter outside ASCII, and a bad id on an answer.
    const QStringList names{QStringLiteral("pending-a b.json"), QStringLiteral("pending-.json"),
                            QStringLiteral("pending-x.y.json"), QStringLiteral("pending-%1.json").arg(longId),
                            QStringLiteral("pending-é.json"),   QStringLiteral("resp-a b")};
    // At 500 s these are far beyond both age limits, so only the invalid id can be what keeps them
    // from being deleted.
    for (const QString &name : names)
        AgentTestFiles::write(file(name), bash(QStringLiteral("x")), ago(500));
    EXPECT_TRUE(folder.scan(clock.now()).isEmpty());
    for (const QString &name : names)
        EXPECT_TRUE(QFile::exists(file(name))) << name.toStdString();
    EXPECT_FALSE(folder.writeResponse(QStringLiteral("../escape"), "{}"));
    EXPECT_FALSE(folder.clearPending(QStringLiteral("../escape")));
    EXPECT_FALSE(QFile::exists(QFileInfo(dir.path()).absolutePath() + QStringLiteral("/resp-../escape")));
    // The longest valid id works.
    request(QString(128, QLatin1Char('b')), bash(QStringLiteral("b")), 1);
    // The payload's id is "b" while the name holds 128 letters, so the entry is listed although
    // the two differ.
    EXPECT_EQ(folder.scan(clock.now()).size(), 1);
}

TEST_F(ApprovalsFolderTest, EntriesNewestFirstWithQuestionsAndTheirDefaults)
{
    // Written out of age order on purpose. By age the four are q (5 s), empty (10 s), bare (15 s)
    // and older (20 s), which is the order expected back.
    request(QStringLiteral("older"), bash(QStringLiteral("older")), 20);
    // The second option has neither label nor description, and the second question has a string
    // where the list of options belongs.
    request(QStringLiteral("q"), R"({"tool_use_id":"q","tool_name":"AskUserQuestion","tool_input":{"questions":[
        {"question":"Which?","header":"Pick","multiSelect":true,"options":[{"label":"A","description":"first"},{}]},
        {"options":"none"}]}})",
            5);
    AgentTestFiles::write(file(QStringLiteral("pending-q.pid")), "4242\n");
    request(QStringLiteral("empty"),
            R"({"tool_use_id":"empty","tool_name":"AskUserQuestion","tool_input":{"questions":[]}})", 10);
    request(QStringLiteral("bare"), R"({"tool_use_id":"bare"})", 15);

    const QList<PendingApproval> pending = folder.scan(clock.now());
    ASSERT_EQ(pending.size(), 4);
    EXPECT_EQ(pending[0].id, QStringLiteral("q"));
    EXPECT_EQ(pending[1].id, QStringLiteral("empty"));
    EXPECT_EQ(pending[2].id, QStringLiteral("bare"));
    EXPECT_EQ(pending[3].id, QStringLiteral("older"));

    const PendingApproval &q = pending[0];
    ASSERT_EQ(q.questions.size(), 2);
    // An option without a label is kept and shown as "?", so the positions of the options still
    // match the agent's own list.
    EXPECT_EQ(q.questions[0],
              (AgentQuestion{QStringLiteral("Pick"),
                             QStringLiteral("Which?"),
                             true,
                             {{QStringLiteral("A"), QStringLiteral("first")}, {QStringLiteral("?"), QString()}}}));
    // A malformed question becomes a default one instead of being dropped, which keeps the count
    // at two.
    EXPECT_EQ(q.questions[1], AgentQuestion{});
    EXPECT_EQ(q.summary, QStringLiteral("Which?"));
    EXPECT_EQ(q.agentPid, 4242);
    // This payload has no cwd to name a repo after, so the fallback "session" is used.
    EXPECT_EQ(q.repo, QStringLiteral("session"));

    // An AskUserQuestion with no questions is treated as a plain approval, and its summary falls
    // back to the tool's name.
    EXPECT_FALSE(pending[1].isQuestion());
    EXPECT_EQ(pending[1].summary, QStringLiteral("AskUserQuestion"));
    EXPECT_EQ(pending[1].agentPid, std::nullopt);
    EXPECT_EQ(pending[2].tool, QStringLiteral("tool"));
    EXPECT_EQ(pending[3].repo, QStringLiteral("app"));
    EXPECT_EQ(pending[3].summary, QStringLiteral("ls"));
    // The payload holds no time, so the entry's time has to be the file's modification time, exact
    // to the millisecond.
    EXPECT_EQ(pending[3].ts, ago(20));
}

TEST(ApprovalsFolder, AgentPidText)
{
    // Surrounding white space and a leading plus are accepted; zero, negative numbers and trailing
    // letters are not. 2147483647 is the largest qint32, and 99999999999 would overflow it.
    const std::pair<QByteArray, std::optional<qint32>> cases[] = {
        {"123\n", 123},
        {" +5 ", 5},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483647", 2147483647},
    };
    for (const auto &[text, pid] : cases)
        EXPECT_EQ(ApprovalsFolder::parsePid(text), pid) << text.toStdString();
}

TEST(ApprovalsFolder, SummaryPerTool)
{
    // Each line break character turns into one space and nothing is collapsed: "make\n  &&" ends
    // up with three spaces and "\r\n" with two. A field that is missing or of the wrong type gives
    // the tool's general wording. In the raw strings \n is a JSON escape, while "Ask\nUser" holds
    // a real line break.
    const std::tuple<const char *, const char *, QString> cases[] = {
        {"Bash", R"({"command":"make\n  && make test"})", QStringLiteral("make   && make test")},
        {"Bash", R"({"command":7})", QStringLiteral("shell command")},
        {"Edit", R"({"file_path":"/src/main.c"})", QStringLiteral("Edit main.c")},
        {"MultiEdit", R"({"file_path":"/src/main.c"})", QStringLiteral("Edit main.c")},
        {"Write", R"({"file_path":"/src/main.c"})", QStringLiteral("Write main.c")},
        {"NotebookEdit", R"({"notebook_path":"/n/a.ipynb"})", QStringLiteral("Edit a.ipynb")},
        {"Edit", R"({})", QStringLiteral("Edit")},
        {"WebFetch", R"({"url":"https://example.org/a"})", QStringLiteral("Fetch https://example.org/a")},
        {"WebFetch", R"({})", QStringLiteral("Fetch a URL")},
        {"WebSearch", R"({"query":"weather"})", QStringLiteral("Search \"weather\"")},
        {"WebSearch", R"({})", QStringLiteral("Search the web")},
        {"Glob", R"({"pattern":"*"})", QStringLiteral("Glob")},
        // Line breaks from the agent never reach the card's one line.
        {"WebSearch", R"({"query":"a\nb"})", QStringLiteral("Search \"a b\"")},
        {"Edit", R"({"file_path":"/src/x\r\ny.c"})", QStringLiteral("Edit x  y.c")},
        {"Ask\nUser", R"({})", QStringLiteral("Ask User")},
    };
    for (const auto &[tool, json, summary] : cases)
        EXPECT_EQ(ApprovalsFolder::approvalSummary(QLatin1String(tool), input(json)), summary) << tool << json;
    // No input at all gives the bare tool name, unlike an input whose command is unusable, which
    // gives "shell command" above.
    EXPECT_EQ(ApprovalsFolder::approvalSummary(QStringLiteral("Bash"), std::nullopt), QStringLiteral("Bash"));
}

TEST(ApprovalsFolder, DecisionBytes)
{
    // Compared byte for byte, so the order of the keys and the absence of spaces count, not only
    // the meaning of the JSON.
    EXPECT_EQ(ApprovalsFolder::decisionJson(QStringLiteral("allow"), QStringLiteral("Approved from the Halyn notch")),
              QByteArray(R"({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"allow",)"
                         R"("permissionDecisionReason":"Approved from the Halyn notch"}})"));
}

TEST_F(ApprovalsFolderTest, HeartbeatHoldsTheUnixTime)
{
    folder.touchHeartbeat(clock.now());
    // Whole seconds in decimal, with no line break after them.
    EXPECT_EQ(TestFiles::readAll(file(QStringLiteral("heartbeat"))),
              QByteArray::number(clock.now().toSecsSinceEpoch()));
    EXPECT_EQ(TestFiles::modeOf(file(QStringLiteral("heartbeat"))), 0600);
}

// The heartbeat beats every few seconds: once there, it is rewritten where it is (no new file
// to sync and rename each time), and its time is the clock's, which is what the hook reads.
TEST_F(ApprovalsFolderTest, ALaterHeartbeatRewritesTheSameFileWithTheClocksTime)
{
    const QString heartbeat = file(QStringLiteral("heartbeat"));
    folder.touchHeartbeat(clock.now());
    struct stat first {};
    ASSERT_EQ(::stat(QFile::encodeName(heartbeat).constData(), &first), 0);

    // The half second is dropped from the text, which holds whole seconds, but it has to survive
    // in the file's modification time checked below.
    clock.advance(3600.5);
    folder.touchHeartbeat(clock.now());
    struct stat second {};
    ASSERT_EQ(::stat(QFile::encodeName(heartbeat).constData(), &second), 0);
    // An equal inode shows that the file was written in place; a temporary file renamed over it
    // would bring a new inode.
    EXPECT_EQ(second.st_ino, first.st_ino);
    EXPECT_EQ(TestFiles::readAll(heartbeat), QByteArray::number(clock.now().toSecsSinceEpoch()));
    EXPECT_EQ(QFileInfo(heartbeat).lastModified(), clock.now());
    EXPECT_EQ(TestFiles::modeOf(heartbeat), 0600);

    // Something else in its place is replaced by a heartbeat file, as at the first beat.
    QFile::remove(heartbeat);
    // The link dangles at this point, since nothing has written "elsewhere" yet. The check reads
    // the target by its own name, so the beat is expected to arrive in the file the link points
    // to.
    ASSERT_TRUE(QFile::link(file(QStringLiteral("elsewhere")), heartbeat));
    folder.touchHeartbeat(clock.now());
    EXPECT_EQ(TestFiles::readAll(file(QStringLiteral("elsewhere"))),
              QByteArray::number(clock.now().toSecsSinceEpoch()));
}

TEST_F(ApprovalsFolderTest, AnAnswerThatCannotBeWrittenKeepsTheRequest)
{
    request(QStringLiteral("r"), bash(QStringLiteral("r")), 1);
    QDir().mkdir(file(QStringLiteral("resp-r"))); // nothing can replace a folder
    EXPECT_FALSE(folder.writeResponse(QStringLiteral("r"), "{}"));
    // The request has to outlive a failed answer, or it would vanish from the list while the hook
    // still had no reply.
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("pending-r.json"))));

    QDir().rmdir(file(QStringLiteral("resp-r")));
    // Once the way is free the same call writes the answer and removes the request.
    EXPECT_TRUE(folder.writeResponse(QStringLiteral("r"), "{}"));
    EXPECT_EQ(TestFiles::readAll(file(QStringLiteral("resp-r"))), QByteArray("{}"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("pending-r.json"))));
}

// The hook writes these files; a FIFO in place of one would block the scan, and quit, for good.
TEST_F(ApprovalsFolderTest, ARequestOrPidThatIsNoPlainFileIsPassedOverWithoutBlocking)
{
    enum Kind { fifo, device, link };
    std::vector<std::pair<const char *, Kind>> cases{{"FIFO", fifo}, {"link", link}};
    if (::geteuid() == 0) // only root makes device nodes; CI runs as root
        cases.push_back({"device", device});
    const QString question = QStringLiteral(
        R"({"tool_use_id":"q","tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Go?"}]}})");
    for (const auto &[name, kind] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir here;
        // Hides the fixture's folder of the same name. Each kind gets a fresh directory, so no
        // files carry over from the case before; only the clock is shared.
        ApprovalsFolder folder{here.path()};
        // An ASSERT inside a lambda returns from the lambda only, so a failed setup is recorded
        // but the rest of the case still runs.
        const auto put = [&](const QString &file) {
            const QByteArray encoded = QFile::encodeName(here.filePath(file));
            switch (kind) {
            case fifo:
                ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0);
                break;
            case device:
                ASSERT_EQ(::mknod(encoded.constData(), S_IFCHR | 0600, makedev(1, 5)), 0);
                break;
            case link:
                ASSERT_TRUE(QFile::link(here.filePath(QStringLiteral("real")), here.filePath(file)));
                break;
            }
        };
        // The link's target holds a valid pid, so following the link would yield 4242 where the
        // test expects none.
        AgentTestFiles::write(here.filePath(QStringLiteral("real")), "4242");
        AgentTestFiles::write(here.filePath(QStringLiteral("pending-q.json")), question.toUtf8(), ago(1));
        put(QStringLiteral("pending-q.pid"));
        put(QStringLiteral("pending-odd.json"));
        AgentTestFiles::write(here.filePath(QStringLiteral("pending-b.json")), bash(QStringLiteral("b")), ago(2));

        // A blocking open would hang the test here rather than fail it: opening a FIFO for reading
        // normally waits for a writer.
        const QList<PendingApproval> pending = folder.scan(clock.now());
        // The odd request is left out, but q is still listed without its pid, and b shows that the
        // scan carries on past the odd files.
        ASSERT_EQ(pending.size(), 2);
        EXPECT_EQ(pending[0].id, QStringLiteral("q"));
        EXPECT_EQ(pending[0].agentPid, std::nullopt);
        EXPECT_EQ(pending[1].id, QStringLiteral("b"));
    }
}
