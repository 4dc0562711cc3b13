/*
 * Checks the mute switch end to end against a running sound daemon, with both the daemon's own
 * answer and the store's state compared after two toggles. The dark-mode side gets a bus and a
 * schema that do not exist, so only sound is under test. The manual clock is never advanced and
 * nobody watches the store, so its state cannot come from the poll.
 */
#include "DesktopAppearance.h"
#include "DisplayTuning.h"
#include "FakePaneLauncher.h"
#include "LinuxSystemLevels.h"
#include "ManualScheduler.h"
#include "ProcessRunner.h"
#include "PulseAudioServer.h"
#include "PulseDaemon.h"
#include "QuickToggles.h"
#include "QuickTogglesStore.h"

#include <QDBusConnection>
#include <QTest>
#include <gtest/gtest.h>

TEST(QuickTogglesOnPulse, ANullSinkFollowsTwoToggles)
{
    PulseDaemon daemon;
    ASSERT_TRUE(daemon.start()) << daemon.log().toStdString();
    PulseAudioServer audio(QtScheduler::shared());
    LinuxSystemLevels levels(audio, QStringLiteral("/nonexistent"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return levels.outputVolume().has_value(); }, 10000));

    ManualScheduler time;
    DesktopAppearance appearance(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")), time,
        QStringLiteral("org.example.no-such-schema"));
    DesktopIcons icons(QList<DesktopIcons::Candidate>{});
    FakePaneLauncher panes;
    QuickToggles toggles({appearance, levels, ProcessRunner::shared(), icons, panes, {}});
    QuickTogglesStore store(toggles, time);
    // A failed pactl call becomes an empty string, which matches neither expected answer, so the
    // check fails.
    const auto sinkMute = [&] {
        return daemon.pactl({QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")})
            .value_or(QString())
            .trimmed();
    };

    // The order matters: the first pass needs an unmuted sink, the second undoes it.
    for (const bool muted : {true, false}) {
        SCOPED_TRACE(muted);
        bool done = false;
        store.toggleMute();
        toggles.toggleMute([&] { done = true; }); // a second tap at once asks the same, not the opposite
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_EQ(sinkMute(), muted ? QStringLiteral("Mute: yes") : QStringLiteral("Mute: no"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.isMuted() == muted; }, 10000));
    }
}
