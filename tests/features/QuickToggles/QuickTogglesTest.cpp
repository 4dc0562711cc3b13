// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "DesktopAppearance.h"
#include "DesktopSettingsFixture.h"
#include "DisplayTuning.h"
#include "FakePaneLauncher.h"
#include "FakeProcessRunner.h"
#include "FakeSystemLevels.h"
#include "ManualScheduler.h"
#include "QuickToggles.h"
#include "QuickTogglesStore.h"
#include "SystemSettingsPane.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int waitMs = 5000;

// Registered during static initialisation, so it is in place before the tests run, including those
// in the other files that rely on the memory backend. GoogleTest takes ownership of the
// environment and deletes it, so it must not be deleted here.
const auto *const settingsEnvironment = testing::AddGlobalTestEnvironment(new DesktopSettingsEnvironment);

// Writes through a GSettings object of its own, so to the code under test this looks like a change
// made by another program. The nick must be one the schema knows, such as "default" or
// "prefer-dark".
void setScheme(const char *nick)
{
    GSettings *settings = g_settings_new("org.gnome.desktop.interface");
    g_settings_set_string(settings, "color-scheme", nick);
    g_object_unref(settings);
}

// The switches over fake levels, a recording runner and the interface key (no portal).
struct Toggles : DesktopToggles {
    // Naming a schema that does not exist gives a desktop that cannot take a dark-mode change. No
    // icon candidates are passed, so the desktop-icons switch is absent.
    explicit Toggles(const QString &interfaceSchema = QStringLiteral("org.gnome.desktop.interface"))
        : DesktopToggles({}, interfaceSchema)
    {}
    // This body runs before the base is destroyed, so the notice of the reset is delivered by the
    // event loop turn while the toggles and the appearance still exist. Without the reset a dark
    // scheme would leak into the next test.
    ~Toggles()
    {
        setScheme("default");
        QTest::qWait(0);
    }
};
}

TEST(QuickTogglesStore, PollsCachedStatesOnlyWhileWatchedAndPublishesOnlyChanges)
{
    Toggles t;
    t.levels.setVolume(OutputVolume{0.5f, true});
    QuickTogglesStore store(t.toggles, t.time);
    EXPECT_TRUE(store.isMuted()); // read when made
    // The spies start after the first read, so they count later changes only. The three expected
    // at the end are unmuted by notice, muted by poll, and unmuted when the output vanishes. The
    // change of volume from 0.5 to 0.8 leaves the mute state alone and adds none.
    QSignalSpy muted(&store, &QuickTogglesStore::isMutedChanged);
    QSignalSpy dark(&store, &QuickTogglesStore::isDarkChanged);

    // The server's notice is taken at once, watched or not; unwatched nothing is scheduled.
    t.levels.setVolume(OutputVolume{0.5f, false});
    EXPECT_FALSE(store.isMuted());
    t.levels.setVolume(OutputVolume{0.8f, false});
    EXPECT_EQ(t.time.pendingCount(), 0);

    // While watched, the poll finds what no notice announced.
    WatchToken watch = store.watch();
    EXPECT_TRUE(store.isPolling());
    // Blocking the signals silences the notice, so the new state can only be found by the poll.
    t.levels.blockSignals(true);
    t.levels.setVolume(OutputVolume{0.7f, true});
    EXPECT_FALSE(store.isMuted());
    t.time.advance(QuickTogglesStore::pollInterval);
    EXPECT_TRUE(store.isMuted());
    // Three more polls read the same muted state and must not signal again.
    t.time.advance(QuickTogglesStore::pollInterval * 3);
    t.levels.setVolume(std::nullopt); // no output reads as not muted
    t.time.advance(QuickTogglesStore::pollInterval);
    EXPECT_FALSE(store.isMuted());
    t.levels.blockSignals(false);
    EXPECT_EQ(muted.count(), 3);
    EXPECT_EQ(dark.count(), 0);

    // Letting go of the token ends the watch, and the scheduled poll goes with it.
    watch.reset();
    EXPECT_FALSE(store.isPolling());
    EXPECT_EQ(t.time.pendingCount(), 0);
}

TEST(QuickTogglesStore, FollowsAThemeChangeWithoutThePoll)
{
    Toggles t;
    QuickTogglesStore store(t.toggles, t.time);
    EXPECT_FALSE(store.isDark());
    QSignalSpy dark(&store, &QuickTogglesStore::isDarkChanged);
    setScheme("prefer-dark");
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.isDark(); }, waitMs));
    EXPECT_EQ(dark.count(), 1);
    // The clock was never advanced and nothing is scheduled, so the change can only have come
    // through the desktop's notice.
    EXPECT_EQ(t.time.pendingCount(), 0);
}

TEST(QuickTogglesStore, ShowsTheAskedAppearanceAtOnceAndTheTruthAfterwards)
{
    // The desktop takes the change.
    {
        Toggles t;
        QuickTogglesStore store(t.toggles, t.time);
        store.toggleDark();
        EXPECT_TRUE(store.isDark());
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.appearance.isDarkMode(); }, waitMs));
        // At the recheck the store replaces the asked value with what the desktop holds, which by
        // now is dark as well.
        t.time.advance(QuickTogglesStore::recheckDelay);
        EXPECT_TRUE(store.isDark());
        // A second tap asks for the opposite of the fresh state, never a blind flip.
        store.toggleDark();
        EXPECT_FALSE(store.isDark());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t.appearance.isDarkMode(); }, waitMs));
    }
    // The desktop has no such setting: the flip springs back after 0.6 s.
    {
        Toggles t(QStringLiteral("org.example.no-such-schema"));
        QuickTogglesStore store(t.toggles, t.time);
        QSignalSpy dark(&store, &QuickTogglesStore::isDarkChanged);
        store.toggleDark();
        store.toggleDark(); // the fresh state is still light: the same ask again
        EXPECT_TRUE(store.isDark());
        // Both taps happened at the same manual time, so the value still holds 0.01 s before the
        // delay is up and falls back exactly when it is reached. The two signals are light to dark
        // and back; the second tap showed nothing new.
        t.time.advance(QuickTogglesStore::recheckDelay - 0.01);
        EXPECT_TRUE(store.isDark());
        t.time.advance(0.01);
        EXPECT_FALSE(store.isDark());
        EXPECT_EQ(dark.count(), 2);
    }
}

// Each case plays the server by hand. The toggle reads the mute state, asks the server for the
// opposite and waits for its completion; only a refusal leads on to pactl, with the same value.
// For a muted output that refuses, the request is false and pactl gets "0". Without an output the
// state reads as not muted, so the request is true and pactl gets "1".
TEST(QuickToggles, MuteGoesThroughTheSoundServerElseThroughPactl)
{
    struct Case {
        const char *name;
        std::optional<OutputVolume> volume;
        bool serverTakesIt;
        bool asked; // the mute asked of the server
        QStringList pactl;
    };
    const QStringList mute{"set-sink-mute", "@DEFAULT_SINK@", "1"};
    const QStringList unmute{"set-sink-mute", "@DEFAULT_SINK@", "0"};
    const Case cases[] = {
        {"not muted", OutputVolume{0.5f, false}, true, true, {}},
        {"muted", OutputVolume{0.5f, true}, true, false, {}},
        {"not muted, the server refuses", OutputVolume{0.5f, false}, false, true, mute},
        {"muted, the server refuses", OutputVolume{0.5f, true}, false, false, unmute},
        {"no output", std::nullopt, false, true, mute},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Toggles t;
        t.levels.setVolume(c.volume);
        bool done = false;
        t.toggles.toggleMute([&] { done = true; });
        ASSERT_EQ(t.levels.muteRequests.size(), 1);
        EXPECT_EQ(t.levels.muteRequests[0].muted, c.asked);
        // The caller's completion must wait for the whole attempt, so it may not run before the
        // server answered, nor, after a refusal, before pactl ended.
        EXPECT_FALSE(done);
        t.levels.muteRequests[0].completion(c.serverTakesIt);
        if (c.pactl.isEmpty()) {
            EXPECT_TRUE(t.runner.calls().isEmpty());
            EXPECT_TRUE(done);
            continue;
        }
        ASSERT_EQ(t.runner.calls().size(), 1);
        EXPECT_EQ(t.runner.calls()[0].program, "pactl");
        EXPECT_EQ(t.runner.calls()[0].arguments, c.pactl);
        EXPECT_FALSE(done);
        t.runner.finish(0, std::nullopt); // no sound server: nothing changes, the attempt ends
        EXPECT_TRUE(done);
    }

    // The store reads the state again when the attempt ended.
    Toggles t;
    t.levels.setVolume(OutputVolume{0.5f, false});
    QuickTogglesStore store(t.toggles, t.time);
    store.toggleMute();
    // With the notice blocked, the store can learn of the mute only by reading again when its
    // request completes.
    t.levels.blockSignals(true);
    t.levels.setVolume(OutputVolume{0.5f, true});
    t.levels.muteRequests[0].completion(true);
    EXPECT_TRUE(store.isMuted());
    t.levels.blockSignals(false);
}

TEST(QuickToggles, NightLightAndDesktopIconsFollowTheirSettingsOrReadOff)
{
    Toggles gnome;
    DisplayTuning tuning(DisplayTuning::standardSchema(), &gnome.appearance);
    EXPECT_TRUE(tuning.nightLightAvailable());
    EXPECT_FALSE(tuning.nightLightEnabled());
    EXPECT_TRUE(tuning.setNightLight(true));
    EXPECT_TRUE(tuning.nightLightEnabled());
    EXPECT_TRUE(tuning.setNightLight(false));
    EXPECT_FALSE(tuning.nightLightEnabled());
    EXPECT_FALSE(tuning.trueToneAvailable());
    EXPECT_FALSE(tuning.trueToneEnabled());
    EXPECT_FALSE(tuning.setTrueTone(true));

    // The same appearance is passed as above, so the missing schema alone is what makes this one
    // refuse.
    DisplayTuning absent(QStringLiteral("org.example.no-such-schema"), &gnome.appearance);
    EXPECT_FALSE(absent.setNightLight(true));
    EXPECT_FALSE(absent.nightLightEnabled());
    // No colour daemon to apply the key: nothing written, it reads off though the key says on.
    EXPECT_TRUE(tuning.setNightLight(true));
    gnome.appearance.assumeServices({});
    EXPECT_FALSE(tuning.nightLightAvailable());
    EXPECT_FALSE(tuning.nightLightEnabled());
    // The refused write leaves the key as it was: once the services are back, night light reads on
    // again, which it would not if false had been stored.
    EXPECT_FALSE(tuning.setNightLight(false));
    gnome.appearance.assumeServices({true, true, false});
    EXPECT_TRUE(tuning.nightLightEnabled());
    EXPECT_TRUE(tuning.setNightLight(false));

    // The first candidate that exists is the switch, live and nothing killed.
    DesktopIcons icons({{QStringLiteral("org.example.no-such-schema"), QStringLiteral("show-desktop-icons")},
                        {QStringLiteral("org.nemo.desktop"), QStringLiteral("show-desktop-icons")}});
    // The first candidate's schema does not exist, so it is skipped and the second is used.
    ASSERT_TRUE(icons.isAvailable());
    EXPECT_FALSE(icons.isHidden());
    EXPECT_TRUE(icons.setHidden(true));
    EXPECT_TRUE(icons.isHidden());
    // The key says "show" while the switch says "hidden", so the value is inverted: hiding writes
    // false. A separate settings object reads it, to prove that the key itself changed and not
    // just the switch's own state.
    GSettings *nemo = g_settings_new("org.nemo.desktop");
    EXPECT_FALSE(g_settings_get_boolean(nemo, "show-desktop-icons"));
    EXPECT_TRUE(icons.setHidden(false));
    EXPECT_TRUE(g_settings_get_boolean(nemo, "show-desktop-icons"));
    g_object_unref(nemo);

    Toggles t; // no candidates
    EXPECT_FALSE(t.toggles.desktopIconsAvailable());
    EXPECT_FALSE(t.toggles.desktopIconsHidden());
    t.toggles.setDesktopIcons(true);
    EXPECT_FALSE(t.toggles.desktopIconsHidden());
    // An existing schema is not enough; the key must be in it too.
    EXPECT_TRUE(DesktopIcons({{QStringLiteral("org.nemo.desktop"), QStringLiteral("no-such-key")}}).isAvailable()
                == false);
}

TEST(QuickToggles, PanesOpenInTheDesktopsSettingsProgram)
{
    using Pane = SystemSettingsPane;
    const QString gnome = QStringLiteral("gnome-control-center");
    const QString kde = QStringLiteral("systemsettings");
    struct Case {
        Pane pane;
        const char *desktop;
        QStringList installed;
        std::optional<SystemSettingsPanes::Command> command;
    };
    // The desktop's name sets the preference and what is installed decides. With both programs
    // present GNOME gets gnome-control-center and KDE gets systemsettings, but KDE with only the
    // GNOME program falls back to that one, and XFCE with only KDE's uses KDE's. The name may be a
    // colon-separated list, in either case, or empty. With neither program nothing is launched.
    const Case cases[] = {
        {Pane::Focus, "GNOME", {gnome, kde}, SystemSettingsPanes::Command{gnome, {"notifications"}}},
        {Pane::Wifi, "ubuntu:GNOME", {gnome}, SystemSettingsPanes::Command{gnome, {"wifi"}}},
        {Pane::Bluetooth, "GNOME", {gnome}, SystemSettingsPanes::Command{gnome, {"bluetooth"}}},
        {Pane::Sound, "X-Cinnamon", {gnome}, SystemSettingsPanes::Command{gnome, {"sound"}}},
        {Pane::Displays, "", {gnome}, SystemSettingsPanes::Command{gnome, {"display"}}},
        {Pane::Focus, "KDE", {gnome, kde}, SystemSettingsPanes::Command{kde, {"kcm_notifications"}}},
        {Pane::Wifi, "KDE", {kde}, SystemSettingsPanes::Command{kde, {"kcm_networkmanagement"}}},
        {Pane::Bluetooth, "KDE", {kde}, SystemSettingsPanes::Command{kde, {"kcm_bluetooth"}}},
        {Pane::Sound, "kde", {kde}, SystemSettingsPanes::Command{kde, {"kcm_pulseaudio"}}},
        {Pane::Displays, "KDE", {kde}, SystemSettingsPanes::Command{kde, {"kcm_kscreen"}}},
        {Pane::Displays, "KDE", {gnome}, SystemSettingsPanes::Command{gnome, {"display"}}},
        {Pane::Sound, "XFCE", {kde}, SystemSettingsPanes::Command{kde, {"kcm_pulseaudio"}}},
        {Pane::Sound, "GNOME", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(SystemSettingsPanes::rawValue(c.pane).toStdString() + " on " + c.desktop);
        FakePaneLauncher launcher;
        for (const QString &program : c.installed)
            launcher.installed.insert(program);
        EXPECT_EQ(SystemSettingsPanes::open(c.pane, QString::fromLatin1(c.desktop), launcher), c.command.has_value());
        // Compares the whole list, so a second launch or a wrong argument fails as well.
        EXPECT_EQ(launcher.launches, c.command ? QList{*c.command} : QList<SystemSettingsPanes::Command>{});
    }

    // Identity, order, titles and the icons' paths.
    QStringList raw;
    for (const Pane pane : SystemSettingsPanes::all()) {
        raw << SystemSettingsPanes::rawValue(pane);
        EXPECT_EQ(SystemSettingsPanes::fromRawValue(raw.last()), pane);
        EXPECT_FALSE(SystemSettingsPanes::icon(pane).isEmpty());
    }
    EXPECT_EQ(raw, (QStringList{"focus", "wifi", "bluetooth", "sound", "displays"}));
    // Raw values are matched with their case: "focus" is known, "Focus" gives no pane.
    EXPECT_FALSE(SystemSettingsPanes::fromRawValue(QStringLiteral("Focus")));
    EXPECT_EQ(SystemSettingsPanes::title(Pane::Wifi), "Wi-Fi");

    Toggles t;
    t.toggles.openPane(Pane::Sound);
    EXPECT_TRUE(t.panes.launches.isEmpty()); // nothing installed
    // The program is added after a failed attempt, so the next one must look again at what is
    // installed and not remember the earlier answer.
    t.panes.installed.insert(gnome);
    t.toggles.openPane(Pane::Sound);
    EXPECT_EQ(t.panes.launches, (QList<SystemSettingsPanes::Command>{{gnome, {"sound"}}}));
}
