// Features that watch the same folder through the program's one watcher: the downloads monitor
// awaits ~/Downloads in the home folder, where the agent monitor awaits ~/.claude. One letting go
// of home must leave the other's watch in place.
#include "AgentMonitor.h"
#include "BackgroundRunner.h"
#include "DownloadManager.h"
#include "HeldRunner.h"
#include "InotifyFolderWatcher.h"
#include "KeystrokeInjector.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The kernel's events reach the main loop in milliseconds; the bound only ends a failing run.
constexpr int kEventWaitMs = 10000;

class SharedFolders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A browser's partial file in the Downloads folder, seen by the monitor.
    bool downloadShows(const QString &name)
    {
        QFile part(downloads + QLatin1Char('/') + name + QStringLiteral(".part"));
        if (!part.open(QIODevice::WriteOnly))
            return false;
        part.write("x");
        part.close();
        return QTest::qWaitFor([&] { return downloadMonitor.activeName() == name; }, kEventWaitMs);
    }

    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString downloads = home + QStringLiteral("/Downloads");
    AgentFiles files{home, dir.filePath(QStringLiteral("Halyn"))};
    InotifyFolderWatcher folders;
    ManualScheduler time;
    LiveActivityCoordinator coordinator{time};
    DownloadManager downloadMonitor{&coordinator, folders, std::make_shared<ThreadPoolRunner>(), time, downloads};
    std::shared_ptr<HeldRunner> scans = std::make_shared<HeldRunner>();
    AgentMonitor agentMonitor{AgentMonitorBackend{files, scans, std::make_shared<NoKeystrokeInjector>(), &folders},
                              nullptr, time, time};
};
}

// The agent's folder there at start: the agent monitor stops awaiting it in home, and the
// Downloads folder made later still reaches the downloads monitor.
TEST_F(SharedFolders, TheAgentMonitorLettingGoOfHomeLeavesDownloadsAwaitingTheirFolder)
{
    ASSERT_TRUE(QDir().mkpath(files.projectsDir()));
    downloadMonitor.start();
    agentMonitor.start();
    ASSERT_TRUE(agentMonitor.isTimerRunning());

    ASSERT_TRUE(QDir().mkpath(downloads));
    EXPECT_TRUE(downloadShows(QStringLiteral("film.iso")));
}

// The Downloads folder appearing first: the downloads monitor moves into it, and the agent's
// folder made later still starts the agent monitor.
TEST_F(SharedFolders, DownloadsLettingGoOfHomeLeavesTheAgentMonitorAwaitingItsFolder)
{
    ASSERT_TRUE(QDir().mkpath(home));
    downloadMonitor.start();
    agentMonitor.start();
    ASSERT_FALSE(agentMonitor.isTimerRunning());

    ASSERT_TRUE(QDir().mkpath(downloads));
    ASSERT_TRUE(downloadShows(QStringLiteral("film.iso")));

    ASSERT_TRUE(QDir().mkpath(files.agentFolder()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return agentMonitor.isTimerRunning(); }, kEventWaitMs));
}
