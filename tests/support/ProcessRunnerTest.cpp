/*
 * Runs real child processes through ProcessRunner and checks what reaches the child, what comes
 * back and how a child that will not end is stopped. Two clocks are at work: children end in real
 * time and are noticed by the event loop, while time-outs pass only when a test advances the
 * ManualScheduler. Most tests start a child with start or runToEnd, which record the completion in
 * an Outcome, and TearDown waits until no child is left. The last test covers FakeProcessRunner,
 * which starts no process.
 */
#include "HelperHttpClient.h"
#include "HttpExchange.h"
#include "ManualScheduler.h"
#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Waiting here is for the child's exit event on the event loop, never a sleep.
constexpr int kExitWaitMs = 10000;

// The count tells a completion that never came from one that came twice; the result alone cannot,
// because std::nullopt is also what a failed run delivers.
struct Outcome {
    int calls = 0;
    std::optional<QString> result;
};

}

namespace processrunner_tests {
// TEST_F uses the class name as the suite name, so the fixture is called like the class it tests.
// The namespace keeps the two apart, and the real one is written ::ProcessRunner in here.
class ProcessRunner : public ::testing::Test {
protected:
    // Declared before the runner, which is constructed with it, and so destroyed after it.
    ManualScheduler scheduler;
    ::ProcessRunner runner{scheduler};
    QList<qint64> pids;

    // The hook is static and captures this fixture, so TearDown has to clear it before the fixture
    // is gone.
    void SetUp() override
    {
        ::ProcessRunner::setStartedHookForTesting([this](qint64 pid) { pids << pid; });
    }
    // activeCount covers the whole process. A child left over from one test would spoil the next
    // one's wait for zero.
    void TearDown() override
    {
        ::ProcessRunner::setStartedHookForTesting({});
        EXPECT_TRUE(QTest::qWaitFor([] { return ::ProcessRunner::activeCount() == 0; }, kExitWaitMs));
    }

    // The completion holds its own share of the outcome, so a call that arrives after the test has
    // returned still writes to live memory. The time-out is in scheduler seconds and cannot pass
    // unless the test advances them.
    std::shared_ptr<Outcome> start(const QString &program, const QStringList &args, double timeout = 30)
    {
        auto outcome = std::make_shared<Outcome>();
        runner.run(program, args, timeout, [outcome](std::optional<QString> r) {
            ++outcome->calls;
            outcome->result = std::move(r);
        });
        return outcome;
    }

    std::optional<QString> runToEnd(const QString &program, const QStringList &args)
    {
        auto outcome = start(program, args);
        // Waits on the count, since an empty result is a valid ending.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->calls > 0; }, kExitWaitMs));
        EXPECT_EQ(outcome->calls, 1);
        return outcome->result;
    }

    // Signal 0 sends nothing and only looks the process up. A child that has ended but was not
    // reaped still counts as existing, so false here shows that it was reaped as well. An error
    // other than ESRCH, such as a lack of permission, means that the process is there.
    static bool processExists(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH; }
};

// The path of the program itself, so printf runs without a shell. It is empty when the program is
// not found.
const QString kPrintf = QStandardPaths::findExecutable("printf");
const QString kShell = QStringLiteral("/bin/sh");
const QString kSleep = QStandardPaths::findExecutable("sleep");

struct OutputCase {
    const char *name;
    QString program;
    QStringList args;
    std::optional<QString> expected;
};

QList<OutputCase> outputCases()
{
    // An empty text and std::nullopt are different results: the first is a success without output.
    // In the case that is not UTF-8, printf itself turns the octal escapes into the bytes FF and
    // FE, which never occur in UTF-8.
    return {
        {"empty output is the empty text", kPrintf, {""}, QString()},
        {"blanks and newlines are trimmed", kPrintf, {"  hi there \n\n"}, QString("hi there")},
        {"inner white space stays", kPrintf, {"a\n\tb"}, QString("a\n\tb")},
        {"UTF-8 is decoded", kPrintf, {"caf\xc3\xa9 \xe2\x9c\x93"}, QString::fromUtf8("café ✓")},
        {"non-zero status gives nothing even after output", kShell, {"-c", "echo partial; exit 3"}, std::nullopt},
        {"a crash gives nothing", kShell, {"-c", "echo x; kill -KILL $$"}, std::nullopt},
        {"output that is not UTF-8 gives nothing", kPrintf, {"\\377\\376"}, std::nullopt},
        {"standard error is not output", kShell, {"-c", "echo err >&2; echo out"}, QString("out")},
        {"standard input is empty", kShell, {"-c", "cat; echo end"}, QString("end")},
    };
}

TEST_F(ProcessRunner, DeliversTrimmedOutputOnSuccessAndNothingOnFailure)
{
    ASSERT_FALSE(kPrintf.isEmpty());
    for (const OutputCase &c : outputCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runToEnd(c.program, c.args), c.expected);
    }
}

TEST_F(ProcessRunner, TheAsyncFormYieldsExactlyWhatTheCallbackGets)
{
    for (const OutputCase &c : outputCases()) {
        SCOPED_TRACE(c.name);
        QFuture<std::optional<QString>> future = runner.runAsync(c.program, c.args, 30);
        ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, kExitWaitMs));
        // A failed run also yields one result, holding std::nullopt, instead of a cancelled future
        // without any.
        ASSERT_EQ(future.resultCount(), 1);
        EXPECT_EQ(future.result(), c.expected);
        EXPECT_EQ(future.result(), runToEnd(c.program, c.args));
    }
    // A launch failure is already finished when runAsync returns.
    QFuture<std::optional<QString>> missing = runner.runAsync("halyn-no-such-program", {}, 1);
    ASSERT_TRUE(missing.isFinished());
    EXPECT_EQ(missing.result(), std::nullopt);
}

TEST_F(ProcessRunner, ArgumentsReachTheChildUnchangedWithoutAShell)
{
    // A shell would split, expand or run nearly all of these.
    const QStringList args{"two words",
                           "\"double\" 'single'",
                           "a;b && c | d",
                           "$HOME `id` $(id)",
                           "back\\slash",
                           "*",
                           "",
                           "line\nbreak",
                           "ünï ✓",
                           "%s %d"};
    // printf uses its format again until the arguments run out, so each one appears in its own
    // brackets. Boundaries stay visible, and the empty argument shows as []. "%s %d" is printed as
    // it stands because it is not the format.
    QStringList formatAndArgs{"[%s]"};
    formatAndArgs += args;
    QString expected;
    for (const QString &a : args)
        expected += "[" + a + "]";
    EXPECT_EQ(runToEnd(kPrintf, formatAndArgs), expected);
}

TEST_F(ProcessRunner, InputAndWorkingFolderReachTheChild)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // More than a pipe holds, so the input must be fed while the child reads.
    const QByteArray input = QByteArray("line one\n") + QByteArray(200000, 'x');
    ::ProcessRunner::Options options{input, folder.path()};
    // wc must count 9 + 200000 = 200009 bytes. It finishes only once its input is closed, so this
    // also shows that the runner closes the pipe after the last byte.
    auto future = runner.runAsync(kShell, {"-c", "pwd; wc -c"}, options, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, kExitWaitMs));
    const QStringList lines = future.result().value_or(QString()).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // Compared in canonical form, because the temporary folder may be reached through a link.
    EXPECT_EQ(QFileInfo(lines[0]).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    EXPECT_EQ(lines[1].trimmed(), QString::number(input.size()));

    // Without a folder of its own the child starts at home, never in ours.
    const QString ours = QDir::currentPath();
    // Our own folder is moved away from home so that a child inheriting it would be caught. It is
    // put back before the results are checked: a failed check returns early and would leave later
    // tests in a deleted folder.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const std::optional<QString> started = runToEnd(kShell, {"-c", "pwd"});
    ASSERT_TRUE(QDir::setCurrent(ours));
    // If both were the same folder, the next check would prove nothing.
    ASSERT_NE(QFileInfo(folder.path()).canonicalFilePath(), QFileInfo(QDir::homePath()).canonicalFilePath());
    EXPECT_EQ(QFileInfo(started.value_or(QString())).canonicalFilePath(),
              QFileInfo(QDir::homePath()).canonicalFilePath());

    // Without input the child reads the null device at once instead of waiting.
    EXPECT_EQ(runToEnd(kShell, {"-c", "wc -c"}), QString("0"));
    // A working folder that does not exist fails the run.
    auto lost = runner.runAsync(kShell, {"-c", "true"}, {{}, folder.filePath("gone")}, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost.isFinished(); }, kExitWaitMs));
    EXPECT_EQ(lost.result(), std::nullopt);
}

// A program left to run on its own starts at home with the null device for its standard
// streams, never in our working folder or writing into our log.
TEST_F(ProcessRunner, ADetachedProgramStartsAtHomeWithNothingOfOurs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString ours = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The script writes to a .tmp name and renames it, so once this file exists its content is
    // complete.
    const QString seen = folder.filePath("seen");
    // The shell's own streams, read before anything is redirected.
    const bool started = ::ProcessRunner::startDetached(
        kShell, {"-c",
                 "s0=$(readlink /proc/$$/fd/0); s1=$(readlink /proc/$$/fd/1); s2=$(readlink /proc/$$/fd/2); "
                 "printf '%s\\n' \"$(pwd)\" \"$s0\" \"$s1\" \"$s2\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"",
                 "sh", seen});
    ASSERT_TRUE(QDir::setCurrent(ours));
    ASSERT_TRUE(started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(seen); }, kExitWaitMs));
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).trimmed().split(u'\n');
    // The folder, then the targets of descriptors 0, 1 and 2.
    ASSERT_EQ(lines.size(), 4) << lines.join(u' ').toStdString();
    EXPECT_EQ(QFileInfo(lines[0]).canonicalFilePath(), QFileInfo(QDir::homePath()).canonicalFilePath());
    EXPECT_EQ(lines.mid(1), QStringList(3, QStringLiteral("/dev/null")));
    EXPECT_FALSE(::ProcessRunner::startDetached(QString(), {}));
}

// Whatever is open here without close-on-exec (a sound server's shared memory, say) stays here:
// the children of every kind we start receive their standard streams alone.
TEST_F(ProcessRunner, ChildrenReceiveOnlyTheirStandardStreams)
{
    const int inherited = ::open("/dev/null", O_RDONLY); // no O_CLOEXEC, as libpulse's memfd
    // At 2 or below it would be one of the standard streams, and the expected "0 1 2" would hide a
    // leak.
    ASSERT_GT(inherited, 2);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto listed = [&](const QString &name) -> QString {
        QFile file(folder.filePath(name));
        // The file can exist before anything is in it, so the wait is for its size and not for its
        // name.
        if (!QTest::qWaitFor([&] { return file.size() > 0; }, kExitWaitMs) || !file.open(QIODevice::ReadOnly))
            return QStringLiteral("nothing listed");
        return QString::fromUtf8(file.readAll()).trimmed();
    };

    auto run = runner.runAsync(HALYN_OPEN_DESCRIPTORS, {}, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, kExitWaitMs));
    // The number opened above would show up as a fourth entry.
    EXPECT_EQ(run.result(), QString("0 1 2"));

    // Set in our own environment, from which the next child inherits it. A detached program writes
    // its standard output to the null device, so the list has to come back through a file.
    qputenv("HALYN_DESCRIPTORS_OUT", QFile::encodeName(folder.filePath("detached")));
    EXPECT_TRUE(::ProcessRunner::startDetached(HALYN_OPEN_DESCRIPTORS, {}));
    EXPECT_EQ(listed("detached"), "0 1 2");

    // The web helper's place, taken by the lister: it says no Hello, and the request fails.
    qputenv("HALYN_DESCRIPTORS_OUT", QFile::encodeName(folder.filePath("helper")));
    HelperHttpClient helper(scheduler, {QStringLiteral(HALYN_OPEN_DESCRIPTORS)});
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:9/"));
    // The exchange is what gets the helper started. Its outcome is ignored, as only the list
    // matters.
    exchangeOnce(helper, request, kExitWaitMs);
    EXPECT_EQ(listed("helper"), "0 1 2");
    qunsetenv("HALYN_DESCRIPTORS_OUT");
    ::close(inherited);
}

TEST_F(ProcessRunner, AProgramThatCannotBeLaunchedGivesNothingBeforeRunReturns)
{
    QTemporaryDir dir;
    QFile plain(dir.path() + "/not-executable");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\necho hi\n");
    plain.close();
    // In order: a name not on the path, a missing file, a file without execute permission, a
    // folder and an empty name.
    const QString programs[] = {"halyn-no-such-program", dir.path() + "/missing", plain.fileName(), dir.path(), ""};
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        auto outcome = start(program, {"x"});
        // Nothing ran the event loop since start, so the completion must have been called from
        // inside run. The checks after it make sure that no child and no time-out stay behind.
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->result, std::nullopt);
        EXPECT_EQ(::ProcessRunner::activeCount(), 0);
        EXPECT_EQ(scheduler.pendingCount(), 0);
    }
    runner.run("halyn-no-such-program", {}, 1); // no completion: nothing to call
}

TEST_F(ProcessRunner, ANeverEndingChildIsTerminatedAtItsTimeOutAndReaped)
{
    auto outcome = start(kSleep, {"1000"}, 5);
    // The hook must have run before pids.first() is used below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pids.size() == 1; }, kExitWaitMs));
    scheduler.advance(4.9);
    EXPECT_EQ(outcome->calls, 0);
    scheduler.advance(0.1);
    // The caller hears of the time-out at once, without waiting for the child to end.
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->result, std::nullopt);
    // The scheduler stands still from here, so the grace before a kill cannot run out: the child
    // has to end from the termination signal alone.
    ASSERT_TRUE(QTest::qWaitFor([] { return ::ProcessRunner::activeCount() == 0; }, kExitWaitMs));
    EXPECT_FALSE(processExists(pids.first()));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0); // the kill was never needed
}

TEST_F(ProcessRunner, AChildThatIgnoresTerminationIsKilledAfterTheGrace)
{
    // An ignored signal stays ignored across fork and exec, so the child ignores SIGTERM from
    // its first instruction on.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    // The setting belongs to the whole test process, so it is put back right after the start. Both
    // the change and the start must come in this order, or the child would begin with the default
    // and end at the first signal.
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &previous), 0);
    auto outcome = start(kSleep, {"1000"}, 1);
    ::sigaction(SIGTERM, &previous, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pids.size() == 1; }, kExitWaitMs));
    scheduler.advance(1);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->result, std::nullopt);
    // SIGKILL cannot be ignored, so the child ends now. The completion was already called at the
    // time-out and must not be called again.
    scheduler.advance(::ProcessRunner::kKillGraceSeconds);
    ASSERT_TRUE(QTest::qWaitFor([] { return ::ProcessRunner::activeCount() == 0; }, kExitWaitMs));
    EXPECT_FALSE(processExists(pids.first()));
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(ProcessRunner, WithoutACompletionTheChildStillEndsAtItsTimeOut)
{
    // With nobody to tell, the time-out must still be set, or the child would run on for its full
    // 1000 seconds.
    runner.run(kSleep, {"1000"}, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pids.size() == 1; }, kExitWaitMs));
    scheduler.advance(2);
    ASSERT_TRUE(QTest::qWaitFor([] { return ::ProcessRunner::activeCount() == 0; }, kExitWaitMs));
    EXPECT_FALSE(processExists(pids.first()));
}

TEST_F(ProcessRunner, EndAndTimeOutRacingDeliverExactlyOnce)
{
    // The time-out wins: it fires before the loop has seen the child's end.
    auto early = start(kPrintf, {"done"}, 1);
    // The event loop has not run since start, so even a child that is already done has not been
    // noticed yet.
    scheduler.advance(1);
    EXPECT_EQ(early->calls, 1);
    EXPECT_EQ(early->result, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([] { return ::ProcessRunner::activeCount() == 0; }, kExitWaitMs));
    EXPECT_EQ(early->calls, 1);

    // The end wins: the late time-out does nothing.
    auto late = start(kPrintf, {"done"}, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return late->calls > 0; }, kExitWaitMs));
    // Well past the one second allowed; the result already delivered must stand.
    scheduler.advance(5);
    EXPECT_EQ(late->calls, 1);
    EXPECT_EQ(late->result, QString("done"));
}
}

#include "FakeProcessRunner.h"

TEST(FakeProcessRunner, RecordsCallsAndCompletesEachOnce)
{
    FakeProcessRunner fake;
    std::optional<QString> got;
    int calls = 0;
    fake.run("pactl", {"get-sink-volume", "@DEFAULT_SINK@"}, 3, [&](std::optional<QString> r) {
        ++calls;
        got = r;
    });
    ASSERT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(fake.calls().first().arguments, (QStringList{"get-sink-volume", "@DEFAULT_SINK@"}));
    // Calls are finished by their index. The second finish for the same index is ignored, so the
    // first answer stays.
    fake.finish(0, QString("50%"));
    fake.finish(0, std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, QString("50%"));

    // With a responder set, a run is answered on the spot: the future is finished when runAsync
    // returns and nothing is left pending.
    fake.setResponder([](const QString &, const QStringList &args) { return std::optional<QString>(args.join(',')); });
    QFuture<std::optional<QString>> future = fake.runAsync("x", {"a", "b"}, 1);
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), QString("a,b"));
    EXPECT_EQ(fake.pendingCount(), 0);
}
