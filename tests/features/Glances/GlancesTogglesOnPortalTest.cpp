// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "DesktopAppearance.h"
#include "DisplayTuning.h"
#include "FakeDesktopPortal.h"
#include "FakePaneLauncher.h"
#include "FakeProcessRunner.h"
#include "FakeSystemLevels.h"
#include "GlancesToggles.h"
#include "ManualScheduler.h"
#include "PrivateBus.h"
#include "QuickToggles.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int waitMs = 5000;
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kScheme = QStringLiteral("color-scheme");

// The dark-mode switch of the toggles card on a desktop whose portal is the appearance's source:
// a change is written to the GNOME key and counts as done when the portal reports it (or after
// the time-out), so the test says when the desktop answers.
class GlancesTogglesOnPortal : public testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("GSETTINGS_BACKEND", "memory"); }
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        portal.hold(kAppearance, kScheme, 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.source() == DesktopAppearance::Source::Portal; }, waitMs));
    }
    void TearDown() override
    {
        GSettings *settings = g_settings_new("org.gnome.desktop.interface");
        g_settings_reset(settings, "color-scheme");
        g_object_unref(settings);
        QTest::qWait(0);
    }
    // The portal reports a scheme and the appearance has taken it.
    void desktopSays(bool dark)
    {
        portal.set(kAppearance, kScheme, dark ? 1u : 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDarkMode() == dark; }, waitMs));
    }

    PrivateBus bus;
    FakeDesktopPortal portal{bus.connect(QStringLiteral("portal"))};
    ManualScheduler time;
    FakeSystemLevels levels;
    FakeProcessRunner runner;
    FakePaneLauncher panes;
    DesktopAppearance appearance{bus.connect(QStringLiteral("client")), time};
    DesktopIcons icons{QList<DesktopIcons::Candidate>{}};
    QuickToggles toggles{{appearance, levels, runner, icons, panes, QStringLiteral("GNOME")}};
    DisplayTuning tuning{DisplayTuning::standardSchema()};
    GlancesToggles card{toggles, tuning};
};
}

TEST_F(GlancesTogglesOnPortal, AChangeHoldsTheAskedValueUntilTheDesktopAnswers)
{
    EXPECT_FALSE(card.darkMode());
    QSignalSpy dark(&card, &GlancesToggles::darkModeChanged);
    QSignalSpy flipping(&card, &GlancesToggles::darkModeFlippingChanged);

    card.write(GlancesToggles::DarkMode, true);
    EXPECT_TRUE(card.darkMode());
    EXPECT_TRUE(card.darkModeFlipping());
    EXPECT_EQ(dark.count(), 1);
    EXPECT_EQ(flipping.count(), 1);

    // Not answered yet: the 2 s refresh leaves the asked value alone.
    QTest::qWait(20);
    ASSERT_FALSE(appearance.isDarkMode());
    card.refresh();
    EXPECT_TRUE(card.darkMode());
    EXPECT_TRUE(card.darkModeFlipping());

    // The answer reads the truth again and lifts the hold.
    desktopSays(true);
    EXPECT_TRUE(card.darkMode());
    EXPECT_FALSE(card.darkModeFlipping());

    // A change the desktop never makes ends at the time-out and springs back to the truth.
    card.write(GlancesToggles::DarkMode, false);
    EXPECT_FALSE(card.darkMode());
    time.advance(DesktopAppearance::settleTimeout);
    EXPECT_TRUE(card.darkMode());
    EXPECT_FALSE(card.darkModeFlipping());
}

TEST_F(GlancesTogglesOnPortal, TheThemeNoticeOverwritesTheHeldValue)
{
    card.write(GlancesToggles::DarkMode, true);
    ASSERT_TRUE(card.darkModeFlipping());

    // The notice is handled on a later turn; deliver that alone, before the desktop answers.
    Q_EMIT appearance.changed();
    EXPECT_TRUE(card.darkMode());
    QCoreApplication::sendPostedEvents(&card, QEvent::MetaCall);
    EXPECT_FALSE(card.darkMode());
    EXPECT_TRUE(card.darkModeFlipping());
    // The refresh still holds off while the change is under way.
    card.refresh();
    EXPECT_FALSE(card.darkMode());

    desktopSays(true);
    EXPECT_TRUE(card.darkMode());
    EXPECT_FALSE(card.darkModeFlipping());
}

TEST_F(GlancesTogglesOnPortal, TwoQuickChangesEachReadTheTruthAndTheFirstAnswerLiftsTheHold)
{
    QSignalSpy flipping(&card, &GlancesToggles::darkModeFlippingChanged);
    card.write(GlancesToggles::DarkMode, true);
    card.write(GlancesToggles::DarkMode, false);
    // Light already holds, so the second change's answer comes first and lifts the hold while
    // the first is still under way.
    EXPECT_FALSE(card.darkModeFlipping());
    EXPECT_FALSE(card.darkMode());
    EXPECT_EQ(flipping.count(), 2);
    EXPECT_EQ(time.pendingCount(), 1);

    // The first change's own answer reads the truth again, whatever the desktop settled on.
    desktopSays(true);
    EXPECT_TRUE(card.darkMode());
    EXPECT_FALSE(card.darkModeFlipping());
    EXPECT_EQ(flipping.count(), 2);
    EXPECT_EQ(time.pendingCount(), 0);
}
