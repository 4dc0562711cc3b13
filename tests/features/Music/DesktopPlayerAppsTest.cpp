/*
 * Checks DesktopPlayerApps from its two sides: which players count as running, and which can be
 * named and launched. The first test uses a private bus, where a fake player takes and gives up
 * its MPRIS name and the answers arrive through the event loop, hence the waits. The second has no
 * bus and rests on the fake desktop entries alone.
 */
#include "DesktopMusicPlatform.h"

#include "FakeMprisPlayer.h"
#include "PrivateBus.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
// Knows two applications, each by one route only: Spotify by its id, Rhythmbox as the default for
// audio/mpeg. A lookup by the other route finds nothing.
class FakeEntries final : public DesktopEntries {
public:
    std::optional<DesktopEntry> entry(const QString &id) const override
    {
        if (id == "spotify")
            return DesktopEntry{"spotify", "Spotify", "spotify-client", true};
        return std::nullopt;
    }
    std::optional<DesktopEntry> defaultFor(const QString &mimeType) const override
    {
        if (mimeType == "audio/mpeg")
            return DesktopEntry{"org.gnome.Rhythmbox3", "Rhythmbox", "rhythmbox", true};
        return std::nullopt;
    }
};

class NoLauncher final : public DesktopLauncher {
public:
    // Launches nothing and reports failure at once, before returning; an empty callback is skipped
    // because calling it would throw.
    void launch(const QString &, std::function<void(bool)> done) override
    {
        if (done)
            done(false);
    }
};
}

// "Running" follows the players' bus names; on a private bus with fake players.
TEST(DesktopPlayerApps, RunningMeansTheMprisNameHasAnOwner)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection playerConnection = bus.connect("player");
    // The bus name carries an instance suffix, yet the player must be found as plain "chromium".
    // The desktop entry set next is a second id for the same player.
    FakeMprisPlayer player(playerConnection, "chromium.instance42");
    player.setDesktopEntry("org.chromium.Chromium");
    ASSERT_TRUE(player.appear());

    FakeEntries entries;
    NoLauncher launcher;
    DesktopPlayerApps apps(bus.connect("apps"), entries, launcher);
    // Both the name's own id and its desktop entry count, once the answers are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !apps.isRunning("rhythmbox"); }, 10000));
    // An id counts as running while nothing is known, so this line means something only after the
    // wait above has seen an absent player turn false.
    EXPECT_TRUE(apps.isRunning("chromium"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return apps.isRunning("org.chromium.Chromium"); }, 10000));

    player.vanish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !apps.isRunning("chromium"); }, 10000));
    // Needs no wait of its own: both ids belong to the one player and go with it.
    EXPECT_FALSE(apps.isRunning("org.chromium.Chromium"));
}

TEST(DesktopPlayerApps, NamesAndLaunchablePlayersFromDesktopEntries)
{
    FakeEntries entries;
    NoLauncher launcher;
    // A connection name that was never opened gives a QDBusConnection that is not connected.
    DesktopPlayerApps apps(QDBusConnection(QStringLiteral("none")), entries, launcher);
    EXPECT_TRUE(apps.isRunning("anything")); // no bus: nothing is hidden
    const auto spotify = apps.app("spotify");
    ASSERT_TRUE(spotify.has_value());
    EXPECT_EQ(spotify->name, "Spotify");
    EXPECT_EQ(spotify->iconName, "spotify-client");
    EXPECT_FALSE(apps.app("vlc").has_value());
    const auto players = apps.launchable();
    ASSERT_EQ(players.size(), 2);
    // Found through the audio/mpeg default, while Spotify is found by id; "vlc" has no entry and
    // is left out.
    EXPECT_EQ(players[0].id, "org.gnome.Rhythmbox3");
    EXPECT_EQ(players[1].id, "spotify");
}
