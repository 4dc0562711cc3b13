/*
 * Starts a PulseAudio daemon for each test, adds a second null sink, and builds the feature set
 * over one server object and one levels object. Commands go in through pactl or through the
 * switcher store and the music manager, and the result is read back at the other end. The daemon's
 * changes arrive through the event loop, so a test waits with qWaitFor before it relies on a
 * value.
 */
#include "AudioSwitcherStore.h"
#include "CatalogFeatures.h"
#include "Clock.h"
#include "LinuxSystemLevels.h"
#include "MusicManager.h"
#include "PulseAudioServer.h"
#include "PulseDaemon.h"
#include "Scheduler.h"

#include <gtest/gtest.h>

#include <QTest>

// The switcher and the output volume against a real PulseAudio daemon with two null sinks.
namespace {
// The longest one wait may take, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int waitMs = 10000;

class AudioOnPulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(daemon.start()) << daemon.log().toStdString();
        ASSERT_TRUE(pactl(
            {"load-module", "module-null-sink", "sink_name=studio", "sink_properties=device.description=Studio"}));
        audio = std::make_unique<PulseAudioServer>(QtScheduler::shared());
        levels = std::make_unique<LinuxSystemLevels>(*audio, QStringLiteral("/nonexistent"));
        // The program's features over the real server and its levels.
        set = std::make_unique<CatalogFeatures>(QtScheduler::shared(), Clock::system(),
                                                [this](FakePlatformLayers &layers) {
                                                    layers.audioLayer = audio.get();
                                                    layers.levelsLayer = levels.get();
                                                    layers.music.levels = levels.get();
                                                });
        store = &set->get<AudioSwitcherStore>();
        music = &set->get<MusicManager>();
        // Until both sinks are known here, idOf finds nothing and the tests would compare against
        // an incomplete list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return audio->sinks().size() == 2; }, waitMs));
    }

    bool pactl(const QStringList &arguments) { return daemon.pactl(arguments).has_value(); }
    QString pactlOutput(const QStringList &arguments) { return daemon.pactl(arguments).value_or(QString()).trimmed(); }
    // Looks the sink up by name because the daemon hands out the index; the result is empty while
    // the sink is unknown, so check it before dereferencing.
    std::optional<quint32> idOf(const QString &name) const
    {
        for (const AudioDevice &sink : audio->sinks())
            if (sink.name == name)
                return sink.index;
        return std::nullopt;
    }

    // The set works with raw pointers to audio and levels. Members are destroyed in reverse order,
    // so the set goes first and the daemon last; keep this order.
    PulseDaemon daemon;
    std::unique_ptr<PulseAudioServer> audio;
    std::unique_ptr<LinuxSystemLevels> levels;
    std::unique_ptr<CatalogFeatures> set;
    AudioSwitcherStore *store = nullptr;
    MusicManager *music = nullptr;
};
}

TEST_F(AudioOnPulse, TheSwitcherListsBothOutputsAndChoosingOneMakesItTheDefaultWhichTheVolumeFollows)
{
    store->startListening();
    QStringList names;
    for (const AudioDevices::Device &d : store->outputs())
        names << d.name;
    EXPECT_EQ(names, (QStringList{"Halyn", "Studio"}));
    EXPECT_TRUE(store->inputs().isEmpty()) << "the sinks' monitors are not inputs";
    EXPECT_EQ(store->defaultOutput(), idOf(QLatin1String(PulseDaemon::sinkName)));

    // Set while studio is not yet the default, so a reading of 0.30 later shows that the volume
    // moved to the new sink.
    ASSERT_TRUE(pactl({"set-sink-volume", "studio", "30%"}));
    music->startVolumeMonitoring();
    const auto studio = idOf(QStringLiteral("studio"));
    ASSERT_TRUE(studio);
    store->selectOutput(*studio);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->defaultOutput() == studio; }, waitMs));
    EXPECT_EQ(pactlOutput({"get-default-sink"}), QStringLiteral("studio"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(music->volume() - 0.30) < 0.001; }, waitMs))
        << "the output volume follows the new default: " << music->volume();

    // The default stays the same this time, so this checks that later changes are followed too,
    // not just the switch.
    ASSERT_TRUE(pactl({"set-sink-volume", "studio", "45%"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(music->volume() - 0.45) < 0.001; }, waitMs));
}

TEST_F(AudioOnPulse, SettingTheVolumeReachesTheDefaultOutputAndKeepsItsBalance)
{
    // The channels differ on purpose: the level is that of the louder one, 0.4. Raising it to 0.8
    // doubles both, giving 80% and 40%.
    ASSERT_TRUE(pactl({"set-sink-volume", PulseDaemon::sinkName, "40%", "20%"}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return levels->outputVolume() && std::abs(levels->outputVolume()->level - 0.4f) < 0.001f; }, waitMs));
    music->startVolumeMonitoring();
    music->setVolume(0.8);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Before the change the output already holds 40%, beside 20%, so 40% proves the
            // balance only together with 80%.
            const QString volume = pactlOutput({"get-sink-volume", PulseDaemon::sinkName});
            return volume.contains(QLatin1String("80%")) && volume.contains(QLatin1String("40%"));
        },
        waitMs))
        << pactlOutput({"get-sink-volume", PulseDaemon::sinkName}).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(music->volume() - 0.8) < 0.001; }, waitMs)) << music->volume();
}
