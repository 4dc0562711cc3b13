#include "DesktopSettingsFixture.h"
#include "QuickTogglesStore.h"
#include "QuickTogglesViewModel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The GSettings memory backend is set up by QuickTogglesTest.cpp's DesktopSettingsEnvironment.

namespace {
// The module over the real store and switches, fake levels and a recording pane launcher.
struct Module : DesktopToggles {
    Module() : store(toggles, time) { panes.installed = {QStringLiteral("gnome-control-center")}; }
    ~Module()
    {
        appearance.setDarkMode(false, {});
        QTest::qWait(0);
    }
    // Mutes or unmutes without the server's notice, as a change the store has not heard of.
    void muteSilently(bool muted)
    {
        levels.blockSignals(true);
        levels.setVolume(OutputVolume{0.5f, muted});
        levels.blockSignals(false);
    }
    QuickTogglesStore store;
};
}

TEST(QuickTogglesViewModel, TilesInOrderWithTheirTitlesAndStates)
{
    Module m;
    QuickTogglesViewModel module(&m.store, &m.toggles);
    QStringList toggleTitles;
    for (const QVariant &tile : module.toggleTileList())
        toggleTitles << tile.toMap()["title"].toString();
    EXPECT_EQ(toggleTitles, QStringList({"Dark Mode", "Mute"}));
    EXPECT_EQ(module.toggleTileList()[0].toMap()["kind"].toInt(), int(QuickTogglesViewModel::DarkModeTile));

    QList<int> panes;
    QStringList paneTitles;
    for (const QVariant &tile : module.paneTileList()) {
        panes << tile.toMap()["pane"].toInt();
        paneTitles << tile.toMap()["title"].toString();
        EXPECT_FALSE(tile.toMap()["icon"].toStringList().isEmpty());
    }
    using P = SystemSettingsPane;
    EXPECT_EQ(panes, QList<int>({int(P::Focus), int(P::Wifi), int(P::Bluetooth), int(P::Sound), int(P::Displays)}));
    EXPECT_EQ(paneTitles, QStringList({"Notifications", "Wi-Fi", "Bluetooth", "Sound", "Displays"}));
    EXPECT_EQ(QuickTogglesViewModel::stateText(true), "On");
    EXPECT_EQ(QuickTogglesViewModel::stateText(false), "Off");
}

TEST(QuickTogglesViewModel, ShowingReadsTheStatesAtOnceAndWatchesOnlyWhileShown)
{
    Module m;
    auto module = std::make_unique<QuickTogglesViewModel>(&m.store, &m.toggles);
    m.muteSilently(true);
    EXPECT_FALSE(module->muteOn());
    EXPECT_FALSE(m.store.isPolling());

    QSignalSpy mute(module.get(), &QuickTogglesViewModel::muteChanged);
    module->setShown(true);
    EXPECT_TRUE(module->muteOn());
    EXPECT_EQ(mute.count(), 1);
    EXPECT_TRUE(m.store.isPolling());
    module->setShown(false);
    EXPECT_FALSE(m.store.isPolling());

    // The store already polls for another view: showing still reads at once.
    WatchToken other = m.store.watch();
    m.muteSilently(false);
    module->setShown(true);
    EXPECT_FALSE(module->muteOn());
    // Gone while shown: its watch ends with it.
    module.reset();
    other.reset();
    EXPECT_FALSE(m.store.isPolling());
    EXPECT_EQ(m.time.pendingCount(), 0);
}

TEST(QuickTogglesViewModel, TapsSwitchAndOpen)
{
    Module m;
    QuickTogglesViewModel module(&m.store, &m.toggles);
    module.setShown(true);

    // Dark Mode shows the flip at once and asks the desktop for it.
    module.tapDark();
    EXPECT_TRUE(module.darkOn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.appearance.isDarkMode(); }, 5000));

    // Mute: the state read back shows as soon as the attempt ended, before any poll.
    m.levels.setVolume(OutputVolume{0.5f, false});
    module.tapMute();
    ASSERT_EQ(m.levels.muteRequests.size(), 1);
    EXPECT_TRUE(m.levels.muteRequests[0].muted);
    EXPECT_FALSE(module.muteOn());
    m.muteSilently(true);
    m.levels.muteRequests[0].completion(true);
    EXPECT_TRUE(module.muteOn());

    module.openPane(SystemSettingsPane::Sound);
    ASSERT_EQ(m.panes.launches.size(), 1);
    EXPECT_EQ(m.panes.launches[0].program, "gnome-control-center");
    EXPECT_EQ(m.panes.launches[0].arguments, QStringList({"sound"}));
}

// A bare window manager with neither GNOME's nor KDE's settings program: every pane tile and
// the Dark Mode tile say they are unavailable and why, and a tap starts or writes nothing; a
// key already dark reads as the light desktop that shows.
TEST(QuickTogglesViewModel, OnABareDesktopTheTilesSayWhyTheyCannotWork)
{
    Module m;
    m.panes.installed.clear();
    m.appearance.assumeServices({});
    m.appearance.setDarkMode(true, {});
    QuickTogglesViewModel module(&m.store, &m.toggles);
    module.setShown(true);
    EXPECT_EQ(module.panesNote(), "Neither GNOME's nor KDE's settings program is installed");
    for (const QVariant &tile : module.paneTileList()) {
        EXPECT_FALSE(tile.toMap()["available"].toBool());
        EXPECT_EQ(tile.toMap()["subtitle"].toString(), "Unavailable");
    }
    const QVariantMap dark = module.toggleTileList()[0].toMap();
    EXPECT_FALSE(dark["available"].toBool());
    EXPECT_EQ(dark["note"].toString(), "Unavailable: nothing on this desktop applies a dark style");
    EXPECT_FALSE(module.darkOn());
    EXPECT_EQ(QuickTogglesViewModel::tileText(false, true), "Unavailable");

    module.openPane(SystemSettingsPane::Sound);
    module.tapDark();
    EXPECT_TRUE(m.panes.launches.isEmpty());
    EXPECT_FALSE(module.darkOn());

    // KDE's settings program alone opens the pages; GNOME Shell coming applies the scheme.
    m.panes.installed = {QStringLiteral("systemsettings")};
    QSignalSpy tiles(&module, &QuickTogglesViewModel::tilesChanged);
    m.appearance.assumeServices({true, false, false});
    EXPECT_EQ(tiles.count(), 1);
    EXPECT_TRUE(module.panesNote().isEmpty());
    EXPECT_TRUE(module.paneTileList()[0].toMap()["available"].toBool());
    EXPECT_TRUE(module.toggleTileList()[0].toMap()["available"].toBool());
    EXPECT_TRUE(module.darkOn());
    module.openPane(SystemSettingsPane::Sound);
    ASSERT_EQ(m.panes.launches.size(), 1);
    EXPECT_EQ(m.panes.launches[0].program, "systemsettings");
}

// No sound server answers: the Mute tile is unavailable and says so, a tap neither asks the
// levels nor falls back to pactl, and the tile comes back with the server.
TEST(QuickTogglesViewModel, WithoutASoundServerMuteIsUnavailableAndSaysWhy)
{
    Module m;
    m.levels.setSoundServer(false);
    QuickTogglesViewModel module(&m.store, &m.toggles);
    module.setShown(true);
    const QVariantMap mute = module.toggleTileList()[1].toMap();
    EXPECT_EQ(mute["kind"].toInt(), int(QuickTogglesViewModel::MuteTile));
    EXPECT_FALSE(mute["available"].toBool());
    EXPECT_EQ(mute["note"].toString(), "Unavailable: no sound server (PulseAudio or PipeWire) answers");
    EXPECT_TRUE(module.togglesNote().contains(mute["note"].toString())) << qPrintable(module.togglesNote());
    EXPECT_FALSE(m.toggles.muteAvailable());

    module.tapMute();
    m.toggles.toggleMute();
    QTest::qWait(0);
    EXPECT_TRUE(m.levels.muteRequests.isEmpty());
    EXPECT_TRUE(m.runner.calls().isEmpty()) << "no pactl without a server to reach";
    EXPECT_FALSE(module.muteOn());

    QSignalSpy tiles(&module, &QuickTogglesViewModel::tilesChanged);
    m.levels.setSoundServer(true);
    EXPECT_GE(tiles.count(), 1);
    EXPECT_TRUE(module.toggleTileList()[1].toMap()["available"].toBool());
    EXPECT_FALSE(module.togglesNote().contains(QStringLiteral("sound server")));
    m.levels.setVolume(OutputVolume{0.5f, false});
    module.tapMute();
    EXPECT_EQ(m.levels.muteRequests.size(), 1);
}
