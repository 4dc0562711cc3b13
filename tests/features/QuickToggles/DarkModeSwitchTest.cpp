#include "DarkModeSwitch.h"
#include "DesktopAppearance.h"
#include "DesktopSettingsFixture.h"
#include "QuickToggles.h"

#include <QTest>
#include <gtest/gtest.h>

// The GSettings memory backend is set up by QuickTogglesTest.cpp's DesktopSettingsEnvironment.
namespace {
constexpr int waitMs = 5000;
}

// The switch shows the asked value at once and what the desktop holds once it answered; a
// theme change made elsewhere is read again.
TEST(DarkModeSwitch, AsksForTheValueAndReadsBack)
{
    DesktopToggles t;
    DarkModeSwitch dark;
    dark.setToggles(&t.toggles);
    ASSERT_FALSE(dark.isOn());
    dark.set(true);
    EXPECT_TRUE(dark.isOn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.appearance.isDarkMode(); }, waitMs));
    EXPECT_TRUE(dark.isOn());

    // A desktop that refuses (no such key): the switch springs back once the attempt ended.
    DesktopToggles refusing({}, QStringLiteral("org.example.no-such-schema"));
    dark.setToggles(&refusing.toggles);
    EXPECT_FALSE(dark.isOn());
    QList<bool> shown;
    QObject::connect(&dark, &DarkModeSwitch::onChanged, [&] { shown << dark.isOn(); });
    dark.set(true);
    EXPECT_EQ(shown, QList<bool>({true, false}));
    dark.setToggles(&t.toggles);

    // Back to light through the desktop: each theme change is read again.
    t.toggles.setDarkMode(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dark.isOn(); }, waitMs));
    t.toggles.setDarkMode(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dark.isOn(); }, waitMs));
    t.toggles.setDarkMode(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dark.isOn(); }, waitMs));
}
