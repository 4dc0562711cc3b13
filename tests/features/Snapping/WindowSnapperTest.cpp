#include "ManualScheduler.h"
#include "SettingsStore.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Trust as the test grants it; counts the prompts shown.
class FakeSnapAccess final : public SnapAccess {
public:
    bool trusted = false;
    int prompts = 0;
    bool canBeGranted() const override { return true; }
    bool isTrusted() const override { return trusted; }
    void requestTrust() override { ++prompts; }
};

class WindowSnapperTest : public testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    ManualScheduler scheduler;
    FakeSnapAccess *access = nullptr;

    std::unique_ptr<WindowSnapper> make()
    {
        auto owned = std::make_unique<FakeSnapAccess>();
        access = owned.get();
        return std::make_unique<WindowSnapper>(std::move(owned), &settings, scheduler);
    }
};
}

TEST_F(WindowSnapperTest, WhereTrustCannotBeGivenNothingIsRecheckedOrAskedFor)
{
    settings.setWindowSnapping(true);
    WindowSnapper snapper(std::make_unique<UnavailableSnapAccess>(), &settings, scheduler);
    QSignalSpy changes(&snapper, &WindowSnapper::accessibilityTrustedChanged);
    snapper.start();
    snapper.promptForAccessibilityIfNeeded(true);
    EXPECT_FALSE(snapper.isTrustRecheckRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_FALSE(snapper.accessibilityTrusted());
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
        auto snapper = make();
        access->trusted = c.trusted;
        snapper->start(); // asks once at launch, as the setting says
        const auto label = testing::Message() << "snapping " << c.snapping << ", trusted " << c.trusted;
        EXPECT_EQ(access->prompts, c.prompts) << label;
        EXPECT_EQ(snapper->isTrustRecheckRunning(), c.recheck) << label;
        EXPECT_EQ(snapper->accessibilityTrusted(), c.trusted) << label;
    }
}

TEST_F(WindowSnapperTest, RecheckEveryThreeSecondsNoticesTrustOnceThenStops)
{
    auto owned = make();
    WindowSnapper &snapper = *owned;
    QSignalSpy changes(&snapper, &WindowSnapper::accessibilityTrustedChanged);
    snapper.start();
    scheduler.advance(4);
    access->trusted = true; // granted in the desktop's settings between two checks
    scheduler.advance(1.99);
    EXPECT_FALSE(snapper.accessibilityTrusted());
    scheduler.advance(0.01);
    EXPECT_TRUE(snapper.accessibilityTrusted());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(snapper.isTrustRecheckRunning());

    snapper.refreshTrust();
    EXPECT_EQ(changes.count(), 1) << "no notification without a change";
    access->trusted = false;
    snapper.refreshTrust();
    EXPECT_FALSE(snapper.accessibilityTrusted());
    EXPECT_EQ(changes.count(), 2);
}
