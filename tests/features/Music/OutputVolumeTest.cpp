/*
 * Checks how a volume slider and the system output stay in step. Changes made through the model
 * are published at once but sent only after a short pause, and the output's own reports are
 * followed while monitoring is on. Time is a manual scheduler and the output a fake that records
 * requests, so the tests step through the delay exactly.
 */
#include "MusicManager.h"

#include "FakeSystemLevels.h"
#include "ManualScheduler.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own: the fixture takes the suite's name, which the levels' record has too.
namespace output_volume_test {
class OutputVolume : public testing::Test {
protected:
    // Built on first use, so a test can set the fake's level before the manager exists. Scheduler
    // and clock are the same object, so one advance moves both.
    MusicManager &model()
    {
        if (!music) {
            MusicEnvironment environment;
            environment.scheduler = &time;
            environment.clock = &time;
            environment.levels = &levels;
            music = std::make_unique<MusicManager>(environment);
        }
        return *music;
    }
    QList<int> sentPercents() const
    {
        QList<int> percents;
        for (const auto &request : levels.volumeRequests)
            percents << request.percent;
        return percents;
    }

    ManualScheduler time;
    FakeSystemLevels levels;
    std::unique_ptr<MusicManager> music;
};

TEST_F(OutputVolume, ALevelIsPublishedClampedAndSentAsAWholePercentRoundedHalfAway)
{
    struct Case {
        double value;
        double published;
        int percent;
    };
    // The percent is rounded from the clamped value: 0.125 is 12.5 and becomes 13, while 0.994 is
    // 99.4 and becomes 99. NaN counts as 0.
    const Case cases[] = {
        {1.7, 1.0, 100},    {0.333, 0.333, 33}, {0.005, 0.005, 1},   {-2, 0.0, 0},
        {0.125, 0.125, 13}, {0.994, 0.994, 99}, {0.995, 0.995, 100}, {std::numeric_limits<double>::quiet_NaN(), 0.0, 0},
    };
    for (const Case &c : cases) {
        model().setVolume(c.value);
        EXPECT_DOUBLE_EQ(model().volume(), c.published) << c.value;
        time.advance(MusicManager::kVolumeSendDelay);
        ASSERT_EQ(levels.volumeRequests.size(), 1) << c.value;
        // Taking the request out leaves the list empty, so the size check holds for each case on
        // its own.
        EXPECT_EQ(levels.volumeRequests.takeFirst().percent, c.percent) << c.value;
    }
}

TEST_F(OutputVolume, ADragSetsTheOutputOnceWithItsLastValue)
{
    model().startVolumeMonitoring();
    QSignalSpy published(&model(), &MusicManager::volumeChanged);
    // Each step restarts the delay. Ten steps of 0.02 s take 0.2 s, well beyond 0.08 s, and still
    // nothing is sent in between.
    for (int i = 1; i <= 10; ++i) {
        model().setVolume(i * 0.05);
        time.advance(0.02);
        // The output still reports its old level meanwhile.
        levels.setVolume(::OutputVolume{0.9f, false});
    }
    EXPECT_EQ(published.count(), 10) << "the slider follows every step";
    EXPECT_TRUE(levels.volumeRequests.isEmpty());
    // The loop already let 0.02 s pass after the last change, so this reaches 0.079 s and the next
    // advance 0.081 s.
    time.advance(0.079 - 0.02);
    EXPECT_TRUE(levels.volumeRequests.isEmpty()) << "0.08 s after the last change, not before";
    time.advance(0.002);
    EXPECT_EQ(sentPercents(), QList<int>{50});
    EXPECT_DOUBLE_EQ(model().volume(), 0.5);
    time.advance(1);
    EXPECT_EQ(levels.volumeRequests.size(), 1);
    levels.setVolume(::OutputVolume{0.5f, false});
    levels.setVolume(::OutputVolume{0.25f, false});
    EXPECT_DOUBLE_EQ(model().volume(), 0.25) << "once sent, the output's reports count again";
}

TEST_F(OutputVolume, OneListenerWhileAPanelIsOpenAndNoneAfter)
{
    levels.setVolume(::OutputVolume{0.3f, false});
    model().start();
    EXPECT_NEAR(model().volume(), 0.3, 1e-6) << "read once at start";
    levels.setVolume(::OutputVolume{0.4f, false});
    EXPECT_NEAR(model().volume(), 0.3, 1e-6) << "not followed while no panel is open";

    model().startVolumeMonitoring();
    EXPECT_NEAR(model().volume(), 0.4, 1e-6) << "read when a panel opens";
    // A second start must not add a listener; the count stays at one.
    model().startVolumeMonitoring();
    EXPECT_EQ(levels.volumeListeners(), 1);

    QSignalSpy published(&model(), &MusicManager::volumeChanged);
    levels.setVolume(::OutputVolume{0.6f, true});
    EXPECT_NEAR(model().volume(), 0.6, 1e-6);
    EXPECT_EQ(published.count(), 1);
    levels.setVolume(::OutputVolume{1.5f, false});
    EXPECT_DOUBLE_EQ(model().volume(), 1.0) << "an amplified output shows full";
    levels.setVolume(std::nullopt);
    EXPECT_DOUBLE_EQ(model().volume(), 1.0) << "without an output the level stays";

    model().stopVolumeMonitoring();
    EXPECT_EQ(levels.volumeListeners(), 0);
    levels.setVolume(::OutputVolume{0.2f, false});
    EXPECT_DOUBLE_EQ(model().volume(), 1.0);

    model().startVolumeMonitoring();
    EXPECT_EQ(levels.volumeListeners(), 1);
    EXPECT_NEAR(model().volume(), 0.2, 1e-6);
    model().stopVolumeMonitoring();
    // Stopping twice is allowed and leaves the count at zero.
    model().stopVolumeMonitoring();
    EXPECT_EQ(levels.volumeListeners(), 0);
}
}
