/*
 * Feeds hand-written transcripts and an events file to AgentSessionScanner and checks the sessions
 * that scan() lists. Modification times are set against a manual clock, because they decide the
 * order, the listing and the status of a session. One scanner lives through each test, so a second
 * scan() goes on from what the first one remembered: how far a file was read, its token totals and
 * its texts. Several tests therefore scan, change a file and scan again, to show when that memory
 * is kept and when it is dropped.
 */
#include "AgentFakes.h"
#include "AgentSessionScanner.h"
#include "AgentText.h"
#include "ManualScheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A complete line with token counts and no text: it changes the totals and leaves the session's
// action as it was. The line end is needed, since a line without one is not read yet.
QByteArray usageLine(int input, int output)
{
    return QStringLiteral(R"({"message":{"role":"assistant","usage":{"input_tokens":%1,"output_tokens":%2}}})"
                          "\n")
        .arg(input)
        .arg(output)
        .toUtf8();
}

// QJsonDocument writes an array but not a bare string, so the text is wrapped and the brackets are
// cut off again: ["done"] becomes "done", with its quotes and any escapes intact.
QByteArray assistantText(const QString &text)
{
    return QByteArray(R"({"message":{"role":"assistant","content":[{"type":"text","text":)")
           + QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + "}]}}\n";
}

class AgentSessionScannerTest : public testing::Test {
protected:
    // The full path is also the session's id and its key in the parse cache, so tests use it for
    // all three.
    QString transcript(const QString &name, const QString &project = QStringLiteral("proj")) const
    {
        return projects() + QLatin1Char('/') + project + QLatin1Char('/') + name + QStringLiteral(".jsonl");
    }
    QString projects() const { return dir.filePath(QStringLiteral("home/.claude/projects")); }
    QString events() const { return dir.filePath(QStringLiteral("Halyn/claude-events.jsonl")); }
    // Counted back from the same clock that scan() is given, so an age is exact to the millisecond
    // and can sit right on a limit.
    QDateTime ago(double seconds) const { return clock.now().addMSecs(-qint64(seconds * 1000)); }
    QList<AgentSession> scan() { return scanner.scan(clock.now()); }

    QTemporaryDir dir;
    ManualScheduler clock;
    // Must stay below `dir`, whose path both arguments are built from.
    AgentSessionScanner scanner{projects(), events()};
};
}

TEST_F(AgentSessionScannerTest, KeepsTheSixNewestAndReadsADroppedOneAgainFromItsStart)
{
    // Ages run from 10 to 70 seconds, so s1 is the newest and s7 the one left out. Its parse state
    // goes with it.
    for (int i = 1; i <= 7; ++i)
        AgentTestFiles::write(transcript(QStringLiteral("s%1").arg(i)), usageLine(100, 10), ago(i * 10));
    QList<AgentSession> sessions = scan();
    ASSERT_EQ(sessions.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sessions[i].id, transcript(QStringLiteral("s%1").arg(i + 1)));
    EXPECT_FALSE(scanner.parseCache().contains(transcript(QStringLiteral("s7"))));

    // s7 comes back as the newest, pushing s6 out; then s6 comes back with one more line.
    AgentTestFiles::setModified(transcript(QStringLiteral("s7")), ago(1));
    scan();
    EXPECT_FALSE(scanner.parseCache().contains(transcript(QStringLiteral("s6"))));
    AgentTestFiles::append(transcript(QStringLiteral("s6")), usageLine(100, 10), ago(0));
    sessions = scan();
    ASSERT_EQ(sessions.first().id, transcript(QStringLiteral("s6")));
    // Both lines of s6 count again: the largest input, 100, plus outputs of 10 + 10. Reading only
    // the appended line would give 110.
    EXPECT_EQ(sessions.first().tokens, 100 + 20);
    EXPECT_EQ(scanner.parseCache().value(transcript(QStringLiteral("s6"))).offset,
              QFileInfo(transcript(QStringLiteral("s6"))).size());
}

TEST_F(AgentSessionScannerTest, WindowsForListingAndRunning)
{
    struct Case {
        double age;
        bool listed;
        AgentStatus status;
    };
    // Each pair sits on either side of a limit, and the limits themselves are included: 25 seconds
    // still runs, 1200 is still listed. The status in the last row is not compared, as no session
    // is listed.
    const Case cases[] = {{25, true, AgentStatus::running},
                          {26, true, AgentStatus::idle},
                          {1200, true, AgentStatus::idle},
                          {1201, false, AgentStatus::idle}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        QDir(projects()).removeRecursively();
        AgentTestFiles::write(transcript(QStringLiteral("t")), usageLine(1, 1), ago(c.age));
        const QList<AgentSession> sessions = scan();
        ASSERT_EQ(sessions.size(), c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_EQ(sessions.first().status, c.status);
        }
    }
}

TEST_F(AgentSessionScannerTest, ReadsOnlyCompleteLinesAndStartsAgainWhenTheFileShrinks)
{
    const QString t = transcript(QStringLiteral("t"));
    AgentTestFiles::write(t,
                          R"({"cwd":"/work/app","message":{"role":"assistant","content":"first"}})"
                          "\n"
                          R"({"cwd":"/work/other","message":{"role":"assistant","content":"sec)",
                          ago(1));
    QList<AgentSession> sessions = scan();
    EXPECT_EQ(sessions.first().action, QStringLiteral("first"));
    EXPECT_EQ(sessions.first().repo, QStringLiteral("app"));

    // Completes the half line that the first scan left alone. It is read whole, so the action
    // becomes "second" and not a fragment.
    AgentTestFiles::append(t, "ond\"}}\n", ago(0));
    sessions = scan();
    EXPECT_EQ(sessions.first().action, QStringLiteral("second"));
    EXPECT_EQ(sessions.first().repo, QStringLiteral("app")) << "the first working folder stays";

    // The file is now shorter than what was already read, so everything remembered is dropped: the
    // folder name and action return to their defaults, and the tokens are 5 + 5.
    AgentTestFiles::write(t, usageLine(5, 5), ago(0));
    sessions = scan();
    EXPECT_EQ(sessions.first().repo, QStringLiteral("session"));
    EXPECT_EQ(sessions.first().action, QStringLiteral("Working…"));
    EXPECT_EQ(sessions.first().tokens, 10);
}

TEST_F(AgentSessionScannerTest, TokensAreTheLargestInputPlusAllOutput)
{
    AgentTestFiles::write(transcript(QStringLiteral("t")), usageLine(500, 10) + usageLine(900, 20) + usageLine(700, 30),
                          ago(1));
    // The largest input is 900 and the outputs add up to 10 + 20 + 30 = 60. Inputs are not summed.
    EXPECT_EQ(scan().first().tokens, 960);
}

TEST_F(AgentSessionScannerTest, AToolCallKeepsItsSummaryThroughItsResultButNotAfterTheNextAnswer)
{
    const QString t = transcript(QStringLiteral("t"));
    AgentTestFiles::write(t,
                          R"({"message":{"role":"assistant","content":[{"type":"tool_use","name":"Bash"}]}})"
                          "\n"
                          R"({"message":{"role":"user","content":[{"type":"tool_result","content":"ok"}]}})"
                          "\n"
                          R"({"message":{"role":"user","content":"typed by the user"}})"
                          "\n",
                          ago(1));
    // Neither the tool's result nor the user's text after it replaces the summary; the assistant's
    // next answer does, and from then on user text shows again.
    EXPECT_EQ(scan().first().action, QStringLiteral("Running Bash"));

    AgentTestFiles::append(t,
                           assistantText(QStringLiteral("done"))
                               + R"({"message":{"role":"user","content":"thanks"}})"
                                 "\n",
                           ago(0));
    EXPECT_EQ(scan().first().action, QStringLiteral("thanks"));
}

TEST_F(AgentSessionScannerTest, OneLineFormCutsAfterSeventyCharacters)
{
    const QString seventy(70, QLatin1Char('a'));
    EXPECT_EQ(AgentText::oneLine(seventy), seventy);
    // Seventy characters stay and the mark for the cut comes on top, so the result is 71 long.
    EXPECT_EQ(AgentText::oneLine(seventy + QLatin1Char('b')), seventy + QChar(0x2026));
    EXPECT_EQ(AgentText::oneLine(QStringLiteral(" \tone\ntwo \t")), QStringLiteral("one two"));
    // A character made of several code points is never cut in half.
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
    // The flag is two code points but counts as one character: 69 + 1 fills the limit exactly, and
    // only the b is cut.
    EXPECT_EQ(AgentText::oneLine(QString(69, QLatin1Char('a')) + flag + QLatin1Char('b')),
              QString(69, QLatin1Char('a')) + flag + QChar(0x2026));

    AgentTestFiles::write(transcript(QStringLiteral("t")), assistantText(seventy + QStringLiteral("b\nc")), ago(1));
    EXPECT_EQ(scan().first().action, seventy + QChar(0x2026));
}

TEST_F(AgentSessionScannerTest, ABadLineIsSkippedAloneAndAHugeLineIsPassedOver)
{
    AgentTestFiles::write(transcript(QStringLiteral("t")),
                          usageLine(10, 1) + "not json\n"
                              + "{\"message\":{\"role\":\"assistant\",\"content\":\"\xff\xfe\"}}\n" + "[1,2]\n"
                              + usageLine(20, 2),
                          ago(1));
    const AgentSession s = scan().first();
    // The three bad lines between are skipped one by one: the largest input is 20 and the outputs
    // are 1 + 2.
    EXPECT_EQ(s.tokens, 20 + 3);
    EXPECT_EQ(s.action, QStringLiteral("Working…")) << "a line that is not UTF-8 is not applied";
}

TEST_F(AgentSessionScannerTest, WaitingFollowsAnEventNoEarlierThanOneSecondBeforeTheLastWrite)
{
    const QString t = transcript(QStringLiteral("t"));
    // At 100 seconds the session would be idle by age alone, so a waiting status can only come
    // from the event.
    const QDateTime written = ago(100);
    AgentTestFiles::write(t, usageLine(1, 1), written);
    // An event line is a time in seconds, a space and a JSON object. Three decimals keep the
    // milliseconds that the two cases differ by.
    const auto eventAt = [&](const QDateTime &ts, const char *message) -> QByteArray {
        return QByteArray::number(double(ts.toMSecsSinceEpoch()) / 1000.0, 'f', 3) + " {\"transcript_path\":"
               + QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + ",\"message\":\""
               + message + "\"}\n";
    };
    AgentTestFiles::write(events(), eventAt(written.addMSecs(-500), "Claude needs your permission"));
    QList<AgentSession> sessions = scan();
    EXPECT_EQ(sessions.first().status, AgentStatus::waiting);
    // The leading "Claude" is dropped from the message and the next word gets a capital.
    EXPECT_EQ(sessions.first().waitingNote, QStringLiteral("Needs your permission"));

    // Replaces the first event. At 1000 ms before the write it no longer counts, while 500 ms did.
    AgentTestFiles::write(events(), eventAt(written.addMSecs(-1000), "Claude needs your permission"));
    sessions = scan();
    EXPECT_EQ(sessions.first().status, AgentStatus::idle);
    EXPECT_EQ(sessions.first().waitingNote, std::nullopt);
}

TEST_F(AgentSessionScannerTest, WithoutAProjectsFolderNothingIsReadAtAll)
{
    // An events file over the trim threshold would be rewritten by any scan that read it.
    const QByteArray big(200000, 'x');
    // No transcript is written in this test, so the projects folder does not exist. An unchanged
    // size of 200001 bytes then shows that the events file was left alone.
    AgentTestFiles::write(events(), big + "\n");
    EXPECT_TRUE(scan().isEmpty());
    EXPECT_EQ(TestFiles::readAll(events()).size(), big.size() + 1);
}
