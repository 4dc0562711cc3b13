#pragma once

#include "FakeMouseButtons.h"
#include "FakePlatformLayers.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "QmlRegistration.h"
#include "SettingsStore.h"
#include "UserDefaults.h"
#include "Views.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

// What an open-panel view test stands on: settings in a folder of its own, the manual clock,
// the view model of a plain 1920 x 1080 screen, the fake platform layers and the features'
// set. Declared in this order, each built on those before it.
struct PanelWorld {
    static NotchGeometry plainGeometry()
    {
        return NotchGeometry::probe(
            {QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt});
    }

    // The program's features over the fake layers (change a layer first where a test needs to).
    void buildFeatures()
    {
        features.share(&settings);
        features.share(&activities);
        FeatureCatalog::build(features, FeatureContext{settings, activities, time, time}, layers.layers());
    }

    // The open panel at `tab`, as the root view shows it, over the program's features, shown in
    // `view`; the first error, or nothing when it shows.
    QString showExpandedView(QQuickView &view, NotchTab tab)
    {
        registerHalynQmlTypes();
        addHalynImportPaths(*view.engine());
        vm.open(tab);
        buildFeatures();
        features.installInto(view.engine());
        view.setInitialProperties({{QStringLiteral("vm"), QVariant::fromValue<QObject *>(&vm)}});
        view.setSource(Views::url(QStringLiteral("expanded"), QStringLiteral("ExpandedView")));
        if (view.status() != QQuickView::Ready)
            return view.errors().value(0).toString();
        view.show();
        return QTest::qWaitForWindowExposed(&view) ? QString() : QStringLiteral("the view was never exposed");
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
