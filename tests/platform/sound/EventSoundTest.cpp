#include "BackgroundRunner.h"
#include "EventSound.h"
#include "PulseDaemon.h"

#include <QTemporaryDir>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

TEST(EventSound, PlaysOnTheSoundServer)
{
    PulseDaemon daemon;
    ASSERT_TRUE(daemon.start()) << daemon.log().toStdString();
    CanberraEventSound sound;
    sound.play("alarm-clock-elapsed");
    sound.waitForIdle();
    EXPECT_TRUE(sound.lastPlayed());
    // A name the sound theme lacks plays nothing and harms nothing.
    sound.play("no-such-event-sound");
    sound.waitForIdle();
    EXPECT_FALSE(sound.lastPlayed());
}

TEST(EventSound, WithoutAServerQuietlyNothing)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + dir.filePath("no-server").toUtf8());
    {
        CanberraEventSound sound;
        sound.play("alarm-clock-elapsed");
        sound.waitForIdle();
        EXPECT_FALSE(sound.lastPlayed());
    }
    previous.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", previous);
}

TEST(EventSound, SwitchedOffSilencesFeedbackButNotAnAlarm)
{
    PulseDaemon daemon;
    ASSERT_TRUE(daemon.start()) << daemon.log().toStdString();
    int asked = 0;
    CanberraEventSound sound([&asked] {
        ++asked;
        return false;
    });
    sound.play("alarm-clock-elapsed");
    sound.waitForIdle();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(sound.lastPlayed());
    sound.playAlarm("alarm-clock-elapsed");
    sound.waitForIdle();
    EXPECT_TRUE(sound.lastPlayed()) << "an alarm rings with event sounds off";
}

// A sound server that takes the connection and never answers (one hung at logout) holds only the
// sound's own thread: the owner's end does not wait for it, the quit's bounded wait gives up on
// it, and the sound, once the server lets go, ends with the context it kept.
TEST(EventSound, AHungServerHoldsNeitherTheEndNorTheQuit)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("hung").toUtf8();
    int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    // Listens but never accepts: the client's greeting waits in the queue unanswered.
    ASSERT_EQ(::listen(server, 8), 0);
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + path);

    auto sound = std::make_unique<CanberraEventSound>();
    sound->playAlarm("alarm-clock-elapsed");
    pollfd connecting = {server, POLLIN, 0};
    EXPECT_EQ(::poll(&connecting, 1, 10000), 1) << "the sound never reached the server";
    // Should the end wait after all, the server lets go past this deadline, so the test ends.
    std::mutex lock;
    std::condition_variable ended;
    bool endReturned = false;
    bool serverLetGo = false;
    std::thread watchdog([&] {
        std::unique_lock locked(lock);
        if (!ended.wait_for(locked, std::chrono::seconds(10), [&] { return endReturned; })) {
            serverLetGo = true;
            ::close(std::exchange(server, -1));
        }
    });
    sound.reset();
    {
        std::lock_guard locked(lock);
        endReturned = true;
        EXPECT_FALSE(serverLetGo) << "the end waited for the hung server";
    }
    ended.notify_all();
    watchdog.join();
    EXPECT_FALSE(ThreadPoolRunner::waitForAll(std::chrono::milliseconds(100))) << "the quit's wait sees the sound";

    if (server >= 0)
        ::close(server);
    EXPECT_TRUE(ThreadPoolRunner::waitForAll(std::chrono::seconds(20))) << "the sound ends once the server is gone";
    previous.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", previous);
}
