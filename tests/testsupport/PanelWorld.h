#pragma once

#include "FakeMouseButtons.h"
#include "FakePlatformLayers.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "SettingsStore.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

// What an open-panel view test stands on: settings in a folder of its own, the manual clock,
// the view model of a plain 1920 x 1080 screen, the fake platform layers and the features'
// set. Declared in this order, each built on those before it.
struct PanelWorld {
    static NotchGeometry plainGeometry()
    {
        return NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt});
    }

    // The program's features over the fake layers (change a layer first where a test needs to).
    void buildFeatures()
    {
        features.share(&settings);
        features.share(&activities);
        FeatureCatalog::build(features, FeatureContext{settings, activities, time, time}, layers.layers());
    }

    QTemporaryDir dir;
    ::UserDefaults defaults{dir.filePath("defaults.json")};
    SettingsStore settings{defaults};
    ManualScheduler time;
    FakeMouseButtons buttons;
    NotchViewModel vm{plainGeometry(), time, buttons};
    LiveActivityCoordinator activities{time};
    FakePlatformLayers layers{time, dir.path()};
    FeatureSet features;
};
