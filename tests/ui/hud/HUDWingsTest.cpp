/*
 * Drives the closed notch view through the real HUD manager and checks what the view draws. SetUp
 * builds the catalogue's features over fake platform layers, installs them in the view's engine,
 * loads the view and then starts the system HUD on a manual clock. From there a test changes a
 * fake level or emits the shelf's screenshot signal, and reads the resulting items by object name.
 */
#include "FakeMouseButtons.h"
#include "FakePlatformLayers.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "FakeSystemLevels.h"
#include "HUDManager.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "UserDefaults.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {}

namespace hudwings_tests {

// The closed notch showing the HUD's notices, posted by the real manager over fake levels.
class HUDWings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the HUD starts, so the 0.25 in the volume test is a change from a known 0.5.
        levels.setVolume(OutputVolume{0.5f, false});
        features.share(&settings);
        features.share(&coordinator);
        FeatureCatalog::build(features, FeatureContext{settings, coordinator, time, time}, layers.layers());
        features.installInto(view.engine());
        view.setInitialProperties({{"vm", QVariant::fromValue<QObject *>(&vm)}});
        view.resize(400, 40);
        // A failed load returns from SetUp here, and GoogleTest then skips the test body.
        ASSERT_TRUE(ui.load(QStringLiteral("notch/ClosedView")));
        hud().startSystemHUD();
        time.advance(HUDManager::settlingTime);
    }

    HUDManager &hud() { return *features.get<HUDManager>(); }

    QTemporaryDir dir;
    ::UserDefaults defaults{dir.filePath("defaults.json")};
    SettingsStore settings{defaults};
    ManualScheduler time;
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry{QRectF(0, 0, 1920, 1080), NotchGeometry::plainNotchWidth, NotchGeometry::plainNotchHeight, false},
        time, buttons};
    LiveActivityCoordinator coordinator{time};
    FakePlatformLayers layers{time, dir.path()};
    // An alias into layers, so it has to be declared after it.
    FakeSystemLevels &levels = layers.levels;
    FeatureSet features;
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(HUDWings, AVolumeNoticePostedAgainMovesTheBarItAlreadyShows)
{
    levels.setVolume(OutputVolume{0.25f, false});
    QQuickItem *fill = ui.item("levelFill");
    ASSERT_TRUE(fill);
    // The full bar is 44 wide: 0.25 * 44 = 11 here and 0.75 * 44 = 33 below.
    EXPECT_DOUBLE_EQ(fill->width(), 11);

    levels.setVolume(OutputVolume{0.75f, false});
    ASSERT_EQ(ui.item("levelFill"), fill) << "the same view, not a new one";
    EXPECT_DOUBLE_EQ(fill->width(), 33);
    // Muting leaves the volume at 0.75, yet the bar shrinks from 33 to a stub of 3.
    levels.setVolume(OutputVolume{0.75f, true});
    EXPECT_DOUBLE_EQ(fill->width(), 3);
}

TEST_F(HUDWings, AScreenshotShowsItsThumbnailOrElseTheCamera)
{
    // A null image stands for a screenshot without a picture; the thumbnail item still exists
    // then, with hasImage false.
    Q_EMIT features.get<ShelfManager>()->screenshotEvent(QImage());
    EXPECT_TRUE(ui.item("cameraSymbol"));
    EXPECT_FALSE(ui.item("thumbnail")->property("hasImage").toBool());

    QImage shot(96, 72, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::darkCyan);
    Q_EMIT features.get<ShelfManager>()->screenshotEvent(shot);
    EXPECT_TRUE(ui.item("thumbnail")->property("hasImage").toBool());
    EXPECT_FALSE(ui.item("cameraSymbol"));
}

}
