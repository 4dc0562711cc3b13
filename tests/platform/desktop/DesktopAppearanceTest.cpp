// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "DesktopAppearance.h"
#include "FakeDesktopPortal.h"
#include "ManualScheduler.h"
#include "PrivateBus.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int waitMs = 5000;
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kScheme = QStringLiteral("color-scheme");

// The memory backend keeps the tests off the user's own settings; each test starts from the
// schema's default ("default": light).
class DesktopAppearanceTest : public testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("GSETTINGS_BACKEND", "memory"); }
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        settings = g_settings_new("org.gnome.desktop.interface");
    }
    void TearDown() override
    {
        g_settings_reset(settings, "color-scheme");
        g_object_unref(settings);
        QTest::qWait(0);
    }
    void setKey(const char *nick) { g_settings_set_string(settings, "color-scheme", nick); }
    std::unique_ptr<DesktopAppearance> appearance(const QString &schema = QStringLiteral("org.gnome.desktop.interface"))
    {
        auto made =
            std::make_unique<DesktopAppearance>(bus.connect(QStringLiteral("client%1").arg(++clients)), time, schema);
        EXPECT_TRUE(QTest::qWaitFor([&] { return made->source() != DesktopAppearance::Source::Pending; }, waitMs));
        return made;
    }

    PrivateBus bus;
    ManualScheduler time;
    GSettings *settings = nullptr;
    int clients = 0;
};
}

TEST_F(DesktopAppearanceTest, ReadsThePortalThenTheKeyThenLight)
{
    enum Portal { None, Missing, Held };
    struct Case {
        const char *name;
        Portal portal;
        QVariant value; // what the portal holds
        const char *key;
        bool dark;
        DesktopAppearance::Source source;
    };
    const Case cases[] = {
        {"portal dark over a light key", Held, 1u, "default", true, DesktopAppearance::Source::Portal},
        {"portal no preference over a dark key", Held, 0u, "prefer-dark", false, DesktopAppearance::Source::Portal},
        {"portal light", Held, 2u, "prefer-dark", false, DesktopAppearance::Source::Portal},
        {"portal of another type: the key", Held, QStringLiteral("dark"), "prefer-dark", true,
         DesktopAppearance::Source::GSettings},
        {"portal without the setting: the key", Missing, {}, "prefer-dark", true, DesktopAppearance::Source::GSettings},
        {"no portal: the key", None, {}, "prefer-dark", true, DesktopAppearance::Source::GSettings},
        {"no portal, light key", None, {}, "prefer-light", false, DesktopAppearance::Source::GSettings},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setKey(c.key);
        std::unique_ptr<FakeDesktopPortal> portal;
        if (c.portal != None) {
            portal = std::make_unique<FakeDesktopPortal>(bus.connect(QStringLiteral("portal%1").arg(++clients)));
            if (c.portal == Held)
                portal->hold(kAppearance, kScheme, c.value);
        }
        const auto read = appearance();
        EXPECT_EQ(read->isDarkMode(), c.dark);
        EXPECT_EQ(read->source(), c.source);
        if (portal)
            EXPECT_EQ(portal->reads, 1);
    }

    // Neither a portal nor the schema: light, and asking for dark completes at once.
    setKey("prefer-dark");
    const auto bare = appearance(QStringLiteral("org.example.no-such-schema"));
    EXPECT_FALSE(bare->isDarkMode());
    bool done = false;
    bare->setDarkMode(true, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(bare->isDarkMode());
}

TEST_F(DesktopAppearanceTest, AnnouncesEachChangeOnceFromItsSource)
{
    FakeDesktopPortal portal(bus.connect(QStringLiteral("portal")));
    portal.hold(kAppearance, kScheme, 0u);
    const auto read = appearance();
    QSignalSpy changed(read.get(), &DesktopAppearance::changed);

    portal.set(kAppearance, kScheme, 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, waitMs));
    EXPECT_TRUE(read->isDarkMode());
    portal.set(kAppearance, kScheme, 1u); // the same again
    portal.set(QStringLiteral("org.gnome.desktop.interface"), kScheme, 0u); // another namespace
    setKey("prefer-light"); // the key, not the source
    portal.set(kAppearance, kScheme, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 2; }, waitMs));
    EXPECT_FALSE(read->isDarkMode());
    // The portal's signals arrive in order: once this last one is in, a stray one would be too.
    portal.set(kAppearance, kScheme, 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() >= 3; }, waitMs));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(read->isDarkMode());

    // Without a portal the key is followed.
    PrivateBus otherBus;
    DesktopAppearance alone(otherBus.connect(QStringLiteral("alone")), time);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alone.source() == DesktopAppearance::Source::GSettings; }, waitMs));
    QSignalSpy keyChanged(&alone, &DesktopAppearance::changed);
    setKey("prefer-dark");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyChanged.count() == 1; }, waitMs));
    EXPECT_TRUE(alone.isDarkMode());
    setKey("prefer-light");
    setKey("default");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyChanged.count() == 2; }, waitMs));
    EXPECT_FALSE(alone.isDarkMode());
    // The key's notices come in order too.
    setKey("prefer-dark");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyChanged.count() >= 3; }, waitMs));
    EXPECT_EQ(keyChanged.count(), 3);
    EXPECT_TRUE(alone.isDarkMode());
}

TEST_F(DesktopAppearanceTest, ASetSchemeCompletesWhenReportedBackOrAfterFourSeconds)
{
    // Without a portal the key's own notice reports it back.
    {
        PrivateBus empty;
        DesktopAppearance byKey(empty.connect(QStringLiteral("bykey")), time);
        ASSERT_TRUE(QTest::qWaitFor([&] { return byKey.source() == DesktopAppearance::Source::GSettings; }, waitMs));
        bool done = false;
        byKey.setDarkMode(true, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, waitMs));
        EXPECT_TRUE(byKey.isDarkMode());
        gchar *nick = g_settings_get_string(settings, "color-scheme");
        EXPECT_STREQ(nick, "prefer-dark");
        g_free(nick);
        // Already so: at once.
        bool again = false;
        byKey.setDarkMode(true, [&] { again = true; });
        EXPECT_TRUE(again);
    }
    setKey("default");

    FakeDesktopPortal portal(bus.connect(QStringLiteral("portal")));
    portal.hold(kAppearance, kScheme, 0u);
    const auto read = appearance();

    // A portal that follows the key reports the change: done before the time-out.
    bool reported = false;
    read->setDarkMode(true, [&] { reported = true; });
    portal.set(kAppearance, kScheme, 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported; }, waitMs));
    EXPECT_EQ(time.pendingCount(), 0);

    // A desktop that ignores the key: done after 4 s, and the appearance stays as it was.
    bool ignored = false;
    read->setDarkMode(false, [&] { ignored = true; });
    // Nothing is sent back on the bus; the key's own notice, all that could end it early, is in by now.
    QCoreApplication::processEvents();
    time.advance(DesktopAppearance::settleTimeout - 0.1);
    EXPECT_FALSE(ignored);
    time.advance(0.1);
    EXPECT_TRUE(ignored);
    EXPECT_TRUE(read->isDarkMode());
    EXPECT_EQ(time.pendingCount(), 0);
}

// What applies the switches is read from the bus: the owners of GNOME Shell's, gsd-color's and
// KWin's names, already there or coming and going; dark mode applies where the portal reports
// the scheme or GNOME Shell runs, never on the key alone.
TEST_F(DesktopAppearanceTest, FollowsTheServicesThatApplyTheSwitches)
{
    QDBusConnection shell = bus.connect(QStringLiteral("shell"));
    ASSERT_TRUE(shell.registerService(QStringLiteral("org.gnome.SettingsDaemon.Color")));
    setKey("prefer-dark");
    auto bare = appearance();
    ASSERT_EQ(bare->source(), DesktopAppearance::Source::GSettings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bare->services().gnomeColor; }, waitMs));
    EXPECT_FALSE(bare->services().gnomeShell);
    EXPECT_FALSE(bare->darkModeApplies()) << "the key alone is read by nothing";

    QSignalSpy services(bare.get(), &DesktopAppearance::servicesChanged);
    ASSERT_TRUE(shell.registerService(QStringLiteral("org.gnome.Shell")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bare->darkModeApplies(); }, waitMs));
    EXPECT_EQ(services.count(), 1);
    ASSERT_TRUE(shell.unregisterService(QStringLiteral("org.gnome.SettingsDaemon.Color")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bare->services().gnomeColor; }, waitMs));
    EXPECT_EQ(bare->services(), (DesktopServices{true, false, false}));

    // A portal that reports the scheme is what apps follow.
    shell.unregisterService(QStringLiteral("org.gnome.Shell"));
    FakeDesktopPortal portal(bus.connect(QStringLiteral("portal")));
    portal.hold(kAppearance, kScheme, 0u);
    auto withPortal = appearance();
    EXPECT_EQ(withPortal->source(), DesktopAppearance::Source::Portal);
    EXPECT_TRUE(withPortal->darkModeApplies());
    EXPECT_FALSE(withPortal->services().gnomeShell);
}
