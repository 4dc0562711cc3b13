#include "SingleInstance.h"

#include "Log.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using Role = SingleInstance::Role;

TEST(SingleInstance, OnlyTheFirstRunsUntilItEnds)
{
    QTemporaryDir runtime;
    auto first = std::make_unique<SingleInstance>(runtime.path());
    ASSERT_EQ(first->claim(), Role::Primary);
    EXPECT_EQ(first->claim(), Role::Primary) << "claiming again keeps the lock";
    EXPECT_EQ(SingleInstance(runtime.path()).claim(), Role::Secondary);
    EXPECT_EQ(SingleInstance(runtime.path()).claim(), Role::Secondary);

    first.reset(); // as if the process ended (the kernel drops a crashed one's lock the same way)
    SingleInstance next(runtime.path());
    EXPECT_EQ(next.claim(), Role::Primary);
    QSignalSpy opened(&next, &SingleInstance::openRequested);
    EXPECT_TRUE(SingleInstance(runtime.path()).requestOpen(5000)) << "the successor listens on the socket";
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, 5000));
}

TEST(SingleInstance, ALaterLaunchAsksForThePanelAndOnlyThatRequestCounts)
{
    QTemporaryDir runtime;
    SingleInstance running(runtime.path());
    ASSERT_EQ(running.claim(), Role::Primary);
    QSignalSpy opened(&running, &SingleInstance::openRequested);

    // Junk from another local program is ignored.
    for (const QByteArray junk : {QByteArray("close\n"), QByteArray(4096, 'x')}) {
        QLocalSocket peer;
        peer.connectToServer(running.socketPath());
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(junk);
        ASSERT_TRUE(peer.waitForBytesWritten(5000));
    }
    SingleInstance later(runtime.path());
    ASSERT_EQ(later.claim(), Role::Secondary);
    ASSERT_TRUE(later.requestOpen(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() >= 1; }, 5000));
    ASSERT_TRUE(later.requestOpen(5000)); // the marker: requests are handled in order
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() >= 2; }, 5000));
    EXPECT_EQ(opened.count(), 2);
}

TEST(SingleInstance, WithoutARunningCopyTheRequestFails)
{
    QTemporaryDir runtime;
    EXPECT_FALSE(SingleInstance(runtime.path()).requestOpen(0));
}

TEST(SingleInstance, AFolderThatCannotHoldTheLockRunsUnguardedAndSaysSo)
{
    QTemporaryDir runtime;
    QStringList log;
    Log::setSinkForTesting([&](const QString &line) { log << line; });
    SingleInstance instance(runtime.filePath("missing/folder"));
    EXPECT_EQ(instance.claim(), Role::Unavailable);
    Log::setSinkForTesting({});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith("Halyn: single-instance lock ")) << log.first().toStdString();
}

// A launch in the gap between the running copy's lock and its listening waits for the socket to
// appear with its own event loop turning, never on a clock, and asks as soon as it is there.
TEST(SingleInstance, ALaunchBeforeTheProgramListensAsksOnceItDoes)
{
    QTemporaryDir runtime;
    SingleInstance running(runtime.path());
    QSignalSpy opened(&running, &SingleInstance::openRequested);
    // Runs only once the asking launch turns its event loop: it has tried and found nobody.
    QMetaObject::invokeMethod(
        &running, [&] { EXPECT_EQ(running.claim(), Role::Primary); }, Qt::QueuedConnection);
    EXPECT_TRUE(SingleInstance(runtime.path()).requestOpen(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, 5000));
}

TEST(SingleInstance, ALaunchRefusedBetweenBindAndListenAsksAgain)
{
    QTemporaryDir runtime;
    const QByteArray path = QFile::encodeName(SingleInstance(runtime.path()).socketPath());
    // The running program's socket, bound but not yet listening: connecting is refused and the
    // folder does not change again when it starts to listen.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    // Runs once the asking launch turns its event loop, after its first refusal.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [fd] { EXPECT_EQ(::listen(fd, 1), 0); }, Qt::QueuedConnection);
    EXPECT_TRUE(SingleInstance(runtime.path()).requestOpen(5000));
    ::close(fd);
}
