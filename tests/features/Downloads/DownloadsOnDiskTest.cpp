// The downloads monitor over a real folder, inotify and the thread pool: what a browser does
// (a partial file that grows, then is renamed to its final name) shows and is announced.
#include "BackgroundRunner.h"
#include "DownloadManager.h"
#include "InotifyFolderWatcher.h"
#include "LiveActivityCoordinator.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Runs the event loop until the condition holds or the time is up. Qt timers and queued calls of
// this thread are delivered only while events are processed, so a plain sleep would wait for
// changes that cannot arrive. The condition is tested before the deadline, so a change made in the
// last round still counts.
template <typename Condition>
bool waitFor(Condition condition, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

class DownloadsOnDisk : public ::testing::Test {
protected:
    bool shown(const QString &id) const
    {
        for (const LiveActivity &a : coordinator.activities())
            if (a.id == id)
                return true;
        return false;
    }
    QString doneName() const
    {
        for (const LiveActivity &a : coordinator.activities())
            if (a.id == QLatin1String("download.done"))
                return a.trailing.properties.value(QStringLiteral("name")).toString();
        return {};
    }
    // Makes the file at this size, or grows an existing one in place, through the system's
    // fallocate tool. Its "MB" is decimal, so "5MB" is 5,000,000 bytes and matches the label "5.0
    // MB". A missing tool or a file system that refuses fails the assertion.
    void fallocate(const QString &name, const QString &size)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("fallocate"), {QStringLiteral("-l"), size, dir.filePath(name)}), 0);
    }

    QTemporaryDir dir;
    InotifyFolderWatcher folders;
    LiveActivityCoordinator coordinator{QtScheduler::shared()};
    // Declared last, so it is destroyed before the watcher and the coordinator it uses.
    DownloadManager monitor{&coordinator, folders, std::make_shared<ThreadPoolRunner>(), QtScheduler::shared(),
                            dir.path()};
};
}

TEST_F(DownloadsOnDisk, APartialFileShowsGrowsAndIsAnnouncedWhenRenamed)
{
    monitor.start();
    // The first scan has to end on the empty folder, before the file is made, for the polling
    // check to mean anything.
    ASSERT_TRUE(waitFor([&] { return !monitor.isScanning(); }));
    EXPECT_FALSE(monitor.isPolling());

    fallocate(QStringLiteral("ubuntu.iso.part"), QStringLiteral("5MB"));
    ASSERT_TRUE(waitFor([&] { return monitor.activeName() == QLatin1String("ubuntu.iso"); }));
    EXPECT_TRUE(shown(QStringLiteral("download")));
    EXPECT_EQ(monitor.label(), "5.0 MB");
    EXPECT_TRUE(monitor.isPolling());

    // Growth alone sends the folder no event: the poll sees it.
    fallocate(QStringLiteral("ubuntu.iso.part"), QStringLiteral("12MB"));
    ASSERT_TRUE(waitFor([&] { return monitor.label() == QLatin1String("12.0 MB"); }));

    ASSERT_TRUE(
        QFile::rename(dir.filePath(QStringLiteral("ubuntu.iso.part")), dir.filePath(QStringLiteral("ubuntu.iso"))));
    ASSERT_TRUE(waitFor([&] { return doneName() == QLatin1String("ubuntu.iso"); }));
    EXPECT_FALSE(shown(QStringLiteral("download")));
    EXPECT_FALSE(monitor.active());
    EXPECT_FALSE(monitor.isPolling());
    // doneShownFor is in seconds and waitFor takes milliseconds; the extra 5000 leaves room for a
    // slow machine.
    ASSERT_TRUE(waitFor([&] { return coordinator.count() == 0; }, int(DownloadManager::doneShownFor * 1000) + 5000));
}

TEST_F(DownloadsOnDisk, ACancelledDownloadGoesQuietly)
{
    monitor.start();
    fallocate(QStringLiteral("movie.mkv.crdownload"), QStringLiteral("1MB"));
    ASSERT_TRUE(waitFor([&] { return monitor.activeName() == QLatin1String("movie.mkv"); }));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("movie.mkv.crdownload"))));
    // Waiting for the scan to end as well keeps the count below from being read while a result is
    // still on its way.
    ASSERT_TRUE(waitFor([&] { return !monitor.active() && !monitor.isScanning(); }));
    EXPECT_EQ(coordinator.count(), 0);
    EXPECT_FALSE(monitor.isPolling());
}
