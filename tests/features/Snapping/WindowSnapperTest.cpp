#include "ManualScheduler.h"
#include "SettingsStore.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Trust as the test grants it; counts the prompts shown.
class TrustableSnapper final : public WindowSnapper {
public:
    using WindowSnapper::WindowSnapper;
    bool trusted = false;
    int prompts = 0;

protected:
    bool isProcessTrusted() const override { return trusted; }
    void requestTrust() override { ++prompts; }
};

class WindowSnapperTest : public testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    ManualScheduler scheduler;
};
}

TEST_F(WindowSnapperTest, OnThisDesktopTrustIsNeverGivenAndTheRecheckKeepsGoing)
{
    WindowSnapper snapper(&settings, scheduler);
    QSignalSpy changes(&snapper, &WindowSnapper::accessibilityTrustedChanged);
    snapper.start();
    snapper.promptForAccessibilityIfNeeded(false);
    scheduler.advance(30);
    EXPECT_FALSE(snapper.accessibilityTrusted());
    EXPECT_TRUE(snapper.isTrustRecheckRunning());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(snapper.windowManager(), nullptr);
}

TEST_F(WindowSnapperTest, PromptsOnlyWhileSnappingIsOnAndTrustIsMissing)
{
    struct Case {
        bool snapping;
        bool trusted;
        int prompts;
        bool recheck;
    };
    // The re-check runs whatever the setting, for as long as trust is missing.
    const Case cases[] = {{true, false, 1, true}, {false, false, 0, true}, {true, true, 0, false}, {false, true, 0, false}};
    for (const Case &c : cases) {
        settings.setWindowSnapping(c.snapping);
        TrustableSnapper snapper(&settings, scheduler);
        snapper.trusted = c.trusted;
        snapper.start();
        snapper.promptForAccessibilityIfNeeded(false);
        const auto label = testing::Message() << "snapping " << c.snapping << ", trusted " << c.trusted;
        EXPECT_EQ(snapper.prompts, c.prompts) << label;
        EXPECT_EQ(snapper.isTrustRecheckRunning(), c.recheck) << label;
        EXPECT_EQ(snapper.accessibilityTrusted(), c.trusted) << label;
    }
}

TEST_F(WindowSnapperTest, RecheckEveryThreeSecondsNoticesTrustOnceThenStops)
{
    TrustableSnapper snapper(&settings, scheduler);
    QSignalSpy changes(&snapper, &WindowSnapper::accessibilityTrustedChanged);
    snapper.start();
    scheduler.advance(4);
    snapper.trusted = true; // granted in the desktop's settings between two checks
    scheduler.advance(1.99);
    EXPECT_FALSE(snapper.accessibilityTrusted());
    scheduler.advance(0.01);
    EXPECT_TRUE(snapper.accessibilityTrusted());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(snapper.isTrustRecheckRunning());

    snapper.refreshTrust();
    EXPECT_EQ(changes.count(), 1) << "no notification without a change";
    snapper.trusted = false;
    snapper.refreshTrust();
    EXPECT_FALSE(snapper.accessibilityTrusted());
    EXPECT_EQ(changes.count(), 2);
}
