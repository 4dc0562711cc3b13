/*
 * Runs the system levels and the volume HUD against a real PulseAudio daemon. The fixture starts
 * the daemon, connects a PulseAudioServer to it and builds LinuxSystemLevels on that connection;
 * tests change the sound server through pactl or setMuted and then wait in the Qt event loop until
 * the change shows in the levels. The last test needs no daemon: it points the client at a missing
 * socket and drives the retries with a manual clock.
 */
#include "HUDManager.h"
#include "LinuxSystemLevels.h"
#include "LiveActivityCoordinator.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "PulseAudioServer.h"
#include "PulseDaemon.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {
// An upper bound only: qWaitFor returns as soon as its condition holds, so a passing test rarely
// takes this long.
constexpr int waitMs = 10000;

class SystemLevelsOnPulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(daemon.start()) << daemon.log().toStdString();
        audio = std::make_unique<PulseAudioServer>(QtScheduler::shared());
        levels = std::make_unique<LinuxSystemLevels>(*audio, QStringLiteral("/nonexistent"));
        // The volume is empty until the server has answered, and the tests dereference it
        // unchecked, so none may start before this.
        ASSERT_TRUE(QTest::qWaitFor([&] { return levels->outputVolume().has_value(); }, waitMs));
        ASSERT_EQ(audio->defaultSinkName(), QLatin1String(PulseDaemon::sinkName));
    }

    bool pactl(const QStringList &arguments) { return daemon.pactl(arguments).has_value(); }

    // Members are destroyed in reverse order: the levels go before the connection they were built
    // on, and the daemon goes last.
    PulseDaemon daemon;
    std::unique_ptr<PulseAudioServer> audio;
    std::unique_ptr<LinuxSystemLevels> levels;
};
}

TEST_F(SystemLevelsOnPulse, AVolumeSetWithPactlIsReadAndFlashed)
{
    ManualScheduler time;
    LiveActivityCoordinator coordinator(time);
    HUDManager hud(&coordinator, *levels, nullptr, nullptr, time, time);
    hud.startSystemHUD();
    // The HUD runs on the manual clock, which the qWaitFor below does not move, so the settling
    // time has to be stepped past here, before the volume changes.
    time.advance(HUDManager::settlingTime);

    ASSERT_TRUE(pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("40%")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator.hasCurrent(); }, waitMs));
    // Pulse keeps volumes as integers with 65536 as 100%, so 40% becomes about 26214 and reads
    // back as 0.39999, hence the tolerance.
    EXPECT_NEAR(levels->outputVolume()->level, 0.40, 0.001);
    const auto notice = coordinator.current();
    EXPECT_EQ(notice->id, QStringLiteral("hud.volume"));
    EXPECT_NEAR(notice->trailing.properties.value(QStringLiteral("level")).toDouble(), 0.40, 0.001);
}

TEST_F(SystemLevelsOnPulse, MuteIsSetWithoutWaitingAndItsCompletionComesBack)
{
    std::optional<bool> answer;
    levels->setMuted(true, [&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer) << "the answer comes later";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, waitMs));
    EXPECT_TRUE(*answer);
    // The request's completion and the new mute state are awaited separately, as the first need
    // not mean the second has been read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return levels->outputVolume()->muted; }, waitMs));
    EXPECT_EQ(
        daemon.pactl({QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")}).value_or(QString()).trimmed(),
        QStringLiteral("Mute: yes"));

    // A new output made the default is followed.
    ASSERT_TRUE(
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=second")}));
    ASSERT_TRUE(pactl({QStringLiteral("set-default-sink"), QStringLiteral("second")}));
    ASSERT_TRUE(pactl({QStringLiteral("set-sink-volume"), QStringLiteral("second"), QStringLiteral("25%")}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The first sink is still muted, so an unmuted 0.25 can only come from the second. The
            // volume may be empty during the switch, hence the check before the dereference.
            const auto v = levels->outputVolume();
            return v && !v->muted && std::abs(v->level - 0.25f) < 0.001f;
        },
        waitMs));
}

TEST_F(SystemLevelsOnPulse, ALostServerLeavesNoOutputAndFailsRequests)
{
    ASSERT_TRUE(pactl({QStringLiteral("exit")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !audio->isConnected(); }, waitMs));
    EXPECT_FALSE(levels->outputVolume());
    EXPECT_TRUE(audio->sinks().isEmpty());

    // A request made with no connection must still complete, with false, or its caller would wait
    // forever.
    std::optional<bool> answer;
    levels->setMuted(true, [&](bool ok) { answer = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, waitMs));
    EXPECT_FALSE(*answer);
}

// Without any sound server the program says so once, not at every retry.
TEST(PulseAudioServerAlone, NoServerIsLoggedOnceAcrossRetries)
{
    // A null array means the variable was unset, an empty one that it was set to nothing; the
    // restore below depends on the difference.
    const QByteArray before = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/halyn-test/native");
    QStringList logged;
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    {
        // This scope ends the connection before the log sink is removed, so a line logged during
        // teardown would also count in the final size check.
        ManualScheduler time;
        PulseAudioServer audio(time);
        // The context waits for a server rather than failing: said once it stays unanswered,
        // and only once, however long the wait or however many attempts fail.
        time.advance(4.9);
        EXPECT_TRUE(logged.isEmpty());
        time.advance(0.1);
        ASSERT_EQ(logged.size(), 1);
        for (int i = 0; i < 5; ++i) {
            // Each round handles pending Qt events and then moves the clock by 60, so 305 have
            // passed on it by the end.
            QCoreApplication::processEvents();
            time.advance(60);
        }
        EXPECT_FALSE(audio.isConnected());
    }
    Log::setSinkForTesting({});
    if (before.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", before);
    ASSERT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged.first().contains("sound server"));
}
