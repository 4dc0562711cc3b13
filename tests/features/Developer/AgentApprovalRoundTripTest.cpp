/*
 * Plays an approval from end to end in a temporary folder, with a shell process in the part of the
 * agent. The hook puts the request where the monitor finds it, the monitor's answer goes back
 * through the files, and the hook prints it for the agent. Since nothing here is driven by hand,
 * each wait has an upper limit.
 */
#include "AgentMonitor.h"
#include "ApprovalHook.h"
#include "ApprovalsFolder.h"
#include "BackgroundRunner.h"
#include "Clock.h"
#include "LiveActivityCoordinator.h"
#include "Scheduler.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The whole exchange with real timers and threads: the agent runs the installed hook command,
// the monitor lists the request, Allow reaches the agent.
TEST(AgentApprovalRoundTrip, AllowReachesTheWaitingHook)
{
    QTemporaryDir dir;
    const AgentFiles files{dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("Halyn"))};
    ASSERT_TRUE(ApprovalHook::install(files));
    const QJsonObject settings = QJsonDocument::fromJson(TestFiles::readAll(files.settingsFile())).object();
    // Read back from the settings file, so the test runs exactly the text an agent would find
    // there.
    const QString command = settings.value(QStringLiteral("hooks"))
                                .toObject()
                                .value(QStringLiteral("PreToolUse"))
                                .toArray()
                                .first()
                                .toObject()
                                .value(QStringLiteral("hooks"))
                                .toArray()
                                .first()
                                .toObject()
                                .value(QStringLiteral("command"))
                                .toString();

    QtScheduler scheduler;
    LiveActivityCoordinator activities(scheduler);
    AgentMonitor monitor(
        {files, std::make_shared<ThreadPoolRunner>(), std::make_shared<NoKeystrokeInjector>(), nullptr}, &activities,
        scheduler, Clock::system());
    monitor.start();
    ASSERT_TRUE(monitor.isTimerRunning());

    QProcess agent;
    // A plain POSIX shell, so the command may not rely on Bash extensions.
    agent.start(QStringLiteral("dash"), {QStringLiteral("-c"), command});
    agent.write(R"({"tool_name":"Bash","permission_mode":"default","tool_use_id":"toolu_01","cwd":"/src/app",)"
                R"("tool_input":{"command":"rm -rf build"}})");
    // Sends end of file, without which a hook that reads its whole input would keep waiting.
    agent.closeWriteChannel();

    // Runs the event loop while it waits, which the monitor's timer needs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.pendingCount() == 1; }, 15000));
    EXPECT_EQ(monitor.pending().first().summary, QStringLiteral("rm -rf build"));
    EXPECT_EQ(activities.count(), 1);
    // The id is the tool_use_id from the request above.
    ASSERT_TRUE(monitor.allow(QStringLiteral("toolu_01")));
    // This blocks without running the test's event loop, so the answer has to reach the hook
    // without it.
    ASSERT_TRUE(agent.waitForFinished(10000));
    EXPECT_EQ(agent.readAllStandardOutput(),
              ApprovalsFolder::decisionJson(QStringLiteral("allow"), QStringLiteral("Approved from the Halyn notch")));
    // The entry goes once the answer is on disk, told back through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return activities.count() == 0; }, 5000));
    monitor.flush();
}
