/*
 * Tests how the agent events file is read: one line per event, a time in seconds, a space and a
 * JSON object. Parsing a line gives an event or nothing, and reading the file keeps the latest
 * recent event for each transcript. The same call also shortens a file that has grown past the
 * threshold, so several tests read the file again afterwards. The files are written to temporary
 * folders, and the current time is passed in.
 */
#include "AgentEvents.h"
#include "AgentFakes.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {
// Serves as "now" for the reader and equals the 1700000000 in the sample lines, so their age can
// be read off the digits.
const QDateTime kBase = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

// Builds one event without its line feed, so callers add that themselves. Path and message go in
// unescaped: a quote or backslash in them would break the JSON.
QByteArray line(double seconds, const QByteArray &path, const QByteArray &message)
{
    return QByteArray::number(seconds, 'f', 1) + " {\"transcript_path\":\"" + path + "\",\"message\":\"" + message
           + "\"}";
}
}

TEST(AgentEvents, ParsesLines)
{
    struct Case {
        QByteArray line;
        std::optional<QString> message; // none: the line gives nothing
    };
    // The agent's name is dropped from the front in any letter case, but only as a whole word, so
    // "Claudette" stays; what remains is trimmed and starts with a capital. A message that is
    // missing or no string gets the default text. The line gives nothing without the space after
    // the time, with a time that is no finite number, with JSON that is no object, or with a path
    // that is empty or no string.
    const Case cases[] = {
        {"1700000000.5 {\"transcript_path\":\"/t\",\"message\":\"  Claude is waiting\"}", QStringLiteral("Is waiting")},
        {"1700000000 {\"transcript_path\":\"/t\",\"message\":\"CLAUDE needs you\"}", QStringLiteral("Needs you")},
        {"1700000000 {\"transcript_path\":\"/t\",\"message\":\" Permission needed \"}",
         QStringLiteral("Permission needed")},
        {"1700000000 {\"transcript_path\":\"/t\",\"message\":\"Claudette\"}", QStringLiteral("Claudette")},
        {"1700000000 {\"transcript_path\":\"/t\",\"message\":\"Claude   needs you\"}", QStringLiteral("Needs you")},
        {"1700000000 {\"transcript_path\":\"/t\"}", QStringLiteral("Waiting for your input")},
        {"1700000000 {\"transcript_path\":\"/t\",\"message\":7}", QStringLiteral("Waiting for your input")},
        {"1700000000{\"transcript_path\":\"/t\"}", std::nullopt},
        {"soon {\"transcript_path\":\"/t\"}", std::nullopt},
        {"nan {\"transcript_path\":\"/t\"}", std::nullopt},
        {"1700000000 [\"/t\"]", std::nullopt},
        {"1700000000 {\"transcript_path\":\"\"}", std::nullopt},
        {"1700000000 {\"transcript_path\":3}", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const std::optional<AgentEvent> e = AgentEvents::parseLine(c.line);
        ASSERT_EQ(e.has_value(), c.message.has_value());
        if (e) {
            EXPECT_EQ(e->message, *c.message);
            EXPECT_EQ(e->transcriptPath, QStringLiteral("/t"));
        }
    }
    // The fraction of the time is kept: .5 becomes 500 ms.
    EXPECT_EQ(AgentEvents::parseLine("1700000000.5 {\"transcript_path\":\"/t\"}")->ts, kBase.addMSecs(500));
}

TEST(AgentEvents, KeepsTheLatestRecentEventPerTranscript)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claude-events.jsonl"));
    // Between equal times the later line wins, so "/a" gives "second". Otherwise time decides, not
    // position: "older" comes after "newer" but does not replace it. "/c" lies 2000 s before now
    // and is too old. The empty line at the end is ignored.
    AgentTestFiles::write(path, line(1700000010, "/a", "first") + "\n" + line(1700000010, "/a", "second") + "\n"
                                    + line(1700000020, "/b", "newer") + "\n" + line(1700000015, "/b", "older") + "\n"
                                    + line(1699998000, "/c", "too old") + "\n\n");
    const QHash<QString, AgentEvent> events = AgentEvents::latest(path, kBase);
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(events.value(QStringLiteral("/a")).message, QStringLiteral("second"));
    EXPECT_EQ(events.value(QStringLiteral("/b")).message, QStringLiteral("newer"));
    EXPECT_FALSE(events.contains(QStringLiteral("/c")));
    // A missing file means no events, not an error.
    EXPECT_TRUE(AgentEvents::latest(dir.filePath(QStringLiteral("missing")), kBase).isEmpty());
}

TEST(AgentEvents, TrimsToTheLastHundredLinesOnlyOverTheThreshold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claude-events.jsonl"));
    // 128 lines of 1024 bytes each (line feed included): exactly the threshold.
    QByteArray content;
    for (int i = 0; i < 128; ++i) {
        // Padding to 1023 bytes plus the line feed makes 1024, and 128 * 1024 is 131072. The
        // spaces follow the JSON object, so the line still parses.
        QByteArray l = line(1700000000 + i, "/t", "m");
        content += l + QByteArray(1023 - l.size(), ' ') + "\n";
    }
    ASSERT_EQ(content.size(), AgentEvents::trimThreshold);
    AgentTestFiles::write(path, content);
    AgentEvents::latest(path, kBase);
    EXPECT_EQ(TestFiles::readAll(path), content);

    // A single byte more crosses the threshold. The empty line it adds does not count among the
    // hundred, since the result must be the last 100 full lines of the old content.
    AgentTestFiles::append(path, "\n");
    AgentEvents::latest(path, kBase);
    const QByteArray trimmed = TestFiles::readAll(path);
    EXPECT_EQ(trimmed, content.right(100 * 1024));
    EXPECT_TRUE(trimmed.endsWith('\n'));
}

TEST(AgentEvents, ALineAppendedDuringTheTrimSurvives)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claude-events.jsonl"));
    QByteArray content;
    while (content.size() <= AgentEvents::trimThreshold)
        content += line(1700000000, "/t", "old") + "\n";
    AgentTestFiles::write(path, content);
    const QByteArray late = line(1700000100, "/t", "late") + "\n";
    // The callback lets the test append in the middle of the trim, as a hook in another process
    // could.
    AgentEvents::latest(path, kBase, [&] { AgentTestFiles::append(path, late); });
    const QByteArray after = TestFiles::readAll(path);
    EXPECT_TRUE(after.endsWith(late));
    // The 100 lines kept by the trim plus the one that arrived meanwhile.
    EXPECT_EQ(after.count('\n'), 101);
    EXPECT_EQ(AgentEvents::latest(path, kBase).value(QStringLiteral("/t")).message, QStringLiteral("late"));
}

// A FIFO would block the monitor, and quit with it, for good; a device could read forever; a
// link is not our file. Each is passed over at once, and the monitor carries on.
TEST(AgentEvents, AnEventsFileThatIsNoPlainFileOfOursIsNotRead)
{
    enum Kind { fifo, device, link };
    std::vector<std::pair<const char *, Kind>> cases{{"FIFO", fifo}, {"link", link}};
    if (::geteuid() == 0) // only root makes device nodes; CI runs as root
        cases.push_back({"device", device});
    for (const auto &[name, kind] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("claude-events.jsonl"));
        const QByteArray encoded = QFile::encodeName(path);
        const QString real = dir.filePath(QStringLiteral("elsewhere.jsonl"));
        // The target holds a valid event, so following the link would give a result that is not
        // empty and fail the check below.
        AgentTestFiles::write(real, line(1700000010, "/a", "hi") + "\n");
        switch (kind) {
        case fifo:
            // Nobody opens the other end, so an ordinary open for reading would never return.
            ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0);
            break;
        case device:
            ASSERT_EQ(::mknod(encoded.constData(), S_IFCHR | 0600, makedev(1, 5)), 0); // reads zeros forever
            break;
        case link:
            ASSERT_TRUE(QFile::link(real, path));
            break;
        }
        EXPECT_TRUE(AgentEvents::latest(path, kBase).isEmpty());
    }
}

// One line that does not decode used to stop every later event and the trimming with it.
TEST(AgentEvents, ALineThatIsNotUtf8IsSkippedAloneAndTrimmingGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claude-events.jsonl"));
    QByteArray content = line(1700000000, "/t", "old") + "\n";
    // The byte e9 would begin a three-byte sequence in UTF-8, but a quote follows. Placed near the
    // start, the line has all the later events behind it.
    content += line(1700000001, "/bad", "caf\xe9") + "\n"; // Latin-1, not UTF-8
    while (content.size() <= AgentEvents::trimThreshold)
        content += line(1700000002, "/t", "filler") + "\n";
    content += line(1700000003, "/t", "last") + "\n";
    AgentTestFiles::write(path, content);

    const QHash<QString, AgentEvent> events = AgentEvents::latest(path, kBase);
    EXPECT_EQ(events.value(QStringLiteral("/t")).message, QStringLiteral("last"));
    EXPECT_FALSE(events.contains(QStringLiteral("/bad")));
    const QByteArray trimmed = TestFiles::readAll(path);
    // The trim must still happen in the same call that met the bad line.
    EXPECT_EQ(trimmed.count('\n'), 100);
    EXPECT_TRUE(trimmed.endsWith(QByteArray(line(1700000003, "/t", "last") + "\n")));
}
