// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "DesktopAppearance.h"
#include "DesktopSettingsFixture.h"
#include "DisplayTuning.h"
#include "GlancesToggles.h"
#include "ManualScheduler.h"
#include "QuickToggles.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The GSettings memory backend is set up by QuickTogglesTest.cpp's DesktopSettingsEnvironment.

namespace {
const QString nightLightSchema = QStringLiteral("org.gnome.settings-daemon.plugins.color");

void setString(const char *schema, const char *key, const char *value)
{
    GSettings *settings = g_settings_new(schema);
    g_settings_set_string(settings, key, value);
    g_object_unref(settings);
}

void setBool(const char *schema, const char *key, bool value)
{
    GSettings *settings = g_settings_new(schema);
    g_settings_set_boolean(settings, key, value);
    g_object_unref(settings);
}

// Back to the schemas' defaults, so no test sees another's settings.
void resetSettings()
{
    setString("org.gnome.desktop.interface", "color-scheme", "default");
    setBool(nightLightSchema.toUtf8().constData(), "night-light-enabled", false);
    setBool("org.nemo.desktop", "show-desktop-icons", true);
    QTest::qWait(0);
}

// The desktop switches over the memory backend: the interface key (no portal), night light,
// and a desktop-icons switch when asked for.
struct Desktop : DesktopToggles {
    explicit Desktop(bool withIcons = false, const QString &tuningSchema = nightLightSchema)
        : DesktopToggles(withIcons ? QList<DesktopIcons::Candidate>{{QStringLiteral("org.nemo.desktop"),
                                                                     QStringLiteral("show-desktop-icons")}}
                                   : QList<DesktopIcons::Candidate>{}),
          tuning(tuningSchema, &appearance)
    {}
    ~Desktop() { resetSettings(); }
    DisplayTuning tuning;
};
}

TEST(GlancesToggles, RowsFollowWhatTheDesktopHas)
{
    using R = GlancesToggles::Row;
    EXPECT_EQ(GlancesToggles::rowsFor(false, true, false), QList<R>({R::DarkMode, R::NightLight}));
    EXPECT_EQ(GlancesToggles::rowsFor(false, false, false), QList<R>({R::DarkMode}));
    EXPECT_EQ(GlancesToggles::rowsFor(true, true, false), QList<R>({R::DarkMode, R::HideDesktopIcons, R::NightLight}));
    EXPECT_EQ(GlancesToggles::rowsFor(true, true, true),
              QList<R>({R::DarkMode, R::HideDesktopIcons, R::NightLight, R::TrueTone}));

    {
        Desktop gnome;
        GlancesToggles card(gnome.toggles, gnome.tuning);
        EXPECT_EQ(card.rows(), QList<R>({R::DarkMode, R::NightLight}));
        const QVariantMap dark = card.rowList().first().toMap();
        EXPECT_EQ(dark["label"].toString(), "Dark Mode");
        EXPECT_EQ(dark["help"].toString(), "Switch the desktop between light and dark appearance");
        EXPECT_FALSE(dark["icon"].toStringList().isEmpty());
    }
    Desktop nemo(true);
    GlancesToggles card(nemo.toggles, nemo.tuning);
    EXPECT_EQ(card.rows(), QList<R>({R::DarkMode, R::HideDesktopIcons, R::NightLight}));
    EXPECT_EQ(card.rowList()[1].toMap()["label"].toString(), "Hide Desktop Icons");
}

// The dark-mode hold is tested against a desktop portal (GlancesTogglesOnPortalTest.cpp): the
// memory backend answers a change before the write returns.

TEST(GlancesToggles, NightLightAndTrueToneShowWhatTheDesktopHoldsAfterAChange)
{
    {
        Desktop d;
        GlancesToggles card(d.toggles, d.tuning);
        card.write(GlancesToggles::NightLight, true);
        EXPECT_TRUE(card.nightLight());
        card.write(GlancesToggles::NightLight, false);
        EXPECT_FALSE(card.nightLight());
        // No ambient-light tuning on Linux: the switch springs back.
        QSignalSpy trueTone(&card, &GlancesToggles::trueToneChanged);
        card.write(GlancesToggles::TrueTone, true);
        EXPECT_FALSE(card.trueTone());
        EXPECT_EQ(trueTone.count(), 0);
    }
    // Without the night-light setting it reads off and stays off.
    Desktop bare(false, QStringLiteral("org.example.no-such-schema"));
    GlancesToggles card(bare.toggles, bare.tuning);
    card.write(GlancesToggles::NightLight, true);
    EXPECT_FALSE(card.nightLight());
}

// Under a bare window manager (openbox) nothing reads GNOME's keys: night light is left out and
// dark mode is listed unavailable with its reason; neither key is written and a key set dark
// elsewhere reads light. The rows follow the services as they come.
TEST(GlancesToggles, UnderABareWindowManagerNothingPretendsToApply)
{
    using R = GlancesToggles::Row;
    setString("org.gnome.desktop.interface", "color-scheme", "prefer-dark");
    Desktop bare;
    bare.appearance.assumeServices({});
    GlancesToggles card(bare.toggles, bare.tuning);
    EXPECT_EQ(card.rows(), QList<R>({R::DarkMode}));
    const QVariantMap dark = card.rowList().first().toMap();
    EXPECT_FALSE(dark["available"].toBool());
    EXPECT_EQ(dark["help"].toString(), "Unavailable: nothing on this desktop applies a dark style");
    EXPECT_FALSE(card.darkMode());

    card.write(R::DarkMode, false);
    card.write(R::NightLight, true);
    EXPECT_FALSE(card.nightLight());
    GSettings *iface = g_settings_new("org.gnome.desktop.interface");
    gchar *scheme = g_settings_get_string(iface, "color-scheme");
    EXPECT_STREQ(scheme, "prefer-dark");
    g_free(scheme);
    g_object_unref(iface);
    GSettings *color = g_settings_new(nightLightSchema.toUtf8().constData());
    EXPECT_FALSE(g_settings_get_boolean(color, "night-light-enabled"));
    g_object_unref(color);
    EXPECT_EQ(bare.tuning.nightLightNote(), "Unavailable: no colour service on this desktop applies night light");

    QSignalSpy rows(&card, &GlancesToggles::rowsChanged);
    bare.appearance.assumeServices({true, true, false});
    EXPECT_EQ(rows.count(), 2) << "the toggles' notice and the tuning's";
    EXPECT_EQ(card.rows(), QList<R>({R::DarkMode, R::NightLight}));
    EXPECT_TRUE(card.rowList().first().toMap()["available"].toBool());
    EXPECT_TRUE(card.darkMode());
    EXPECT_TRUE(bare.tuning.nightLightNote().isEmpty());
    card.write(R::NightLight, true);
    EXPECT_TRUE(card.nightLight());

    // KWin's name alone is no Night Color: it is asked for on the bus (GlancesTogglesOnPortalTest).
    bare.appearance.assumeServices({false, false, true});
    EXPECT_EQ(card.rows(), QList<R>({R::DarkMode}));
    EXPECT_EQ(bare.tuning.nightLightNote(), "Unavailable: no colour service on this desktop applies night light");
}

TEST(GlancesToggles, DesktopIconsShowTheAskedValueAndFollowTheSetting)
{
    Desktop d(true);
    GlancesToggles card(d.toggles, d.tuning);
    EXPECT_FALSE(card.iconsHidden());
    card.write(GlancesToggles::HideDesktopIcons, true);
    EXPECT_TRUE(card.iconsHidden());
    EXPECT_TRUE(d.toggles.desktopIconsHidden());
    // Changed elsewhere: the next refresh shows it.
    setBool("org.nemo.desktop", "show-desktop-icons", true);
    card.refresh();
    EXPECT_FALSE(card.iconsHidden());
}

// The card refreshes itself only while the Glances screen shows it: read as it shows, then
// every 2 s; hidden or gone, nothing is scheduled.
TEST(GlancesToggles, ReadOnShowAndEveryTwoSecondsOnlyWhileShown)
{
    Desktop d;
    ManualScheduler &time = d.time;
    auto card = std::make_unique<GlancesToggles>(d.toggles, d.tuning, time);
    const QByteArray schema = nightLightSchema.toUtf8();
    EXPECT_FALSE(card->nightLight());
    EXPECT_FALSE(card->isRefreshing());
    setBool(schema.constData(), "night-light-enabled", true);
    card->setShown(true);
    EXPECT_TRUE(card->nightLight()); // read as it shows

    setBool(schema.constData(), "night-light-enabled", false);
    time.advance(GlancesToggles::refreshInterval - 0.1);
    EXPECT_TRUE(card->nightLight());
    time.advance(0.1);
    EXPECT_FALSE(card->nightLight());

    card->setShown(false);
    setBool(schema.constData(), "night-light-enabled", true);
    time.advance(GlancesToggles::refreshInterval * 5);
    EXPECT_FALSE(card->nightLight());
    EXPECT_FALSE(card->isRefreshing());

    // Shown again, then gone without a hide: its refresh ends with it.
    card->setShown(true);
    EXPECT_TRUE(card->nightLight());
    EXPECT_TRUE(card->isRefreshing());
    card.reset();
    time.advance(GlancesToggles::refreshInterval * 2);
    EXPECT_EQ(time.pendingCount(), 0);
}
