#pragma once
// The program's own feature set, built by FeatureCatalog::build over FakePlatformLayers, for a
// test whose feature works with others (the capture service on the shelf, the HUD on the
// shelf's captures): the collaborators are built the one way the program builds them. A test
// may swap a fake or a factory in `adjust` before the set is built. Link halyn_app.

#include "FakePlatformLayers.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "SettingsStore.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <functional>

class CatalogFeatures {
public:
    using Adjust = std::function<void(FakePlatformLayers &)>;

    // Every file goes under `folder` (a temporary one of its own unless given), so a second set
    // over the same folder is the program's next start.
    explicit CatalogFeatures(ManualScheduler &time, const Adjust &adjust = {}, const QString &folder = {})
        : CatalogFeatures(time, time, adjust, folder)
    {}
    CatalogFeatures(Scheduler &scheduler, Clock &clock, const Adjust &adjust = {}, const QString &folder = {})
        : m_folder(folder.isEmpty() ? m_own.path() : folder),
          defaults(m_folder + QStringLiteral("/defaults.json")),
          activities(scheduler),
          layers(scheduler, clock, m_folder)
    {
        if (adjust)
            adjust(layers);
        features.share(&settings);
        features.share(&activities);
        FeatureCatalog::build(features, FeatureContext{settings, activities, scheduler, clock}, layers.layers());
    }
    CatalogFeatures(const CatalogFeatures &) = delete;
    CatalogFeatures &operator=(const CatalogFeatures &) = delete;

    template <typename T>
    T &get() const
    {
        return *features.get<T>();
    }
    const QString &folder() const { return m_folder; }

private:
    QTemporaryDir m_own;
    QString m_folder;

public:
    UserDefaults defaults;
    SettingsStore settings{defaults};
    LiveActivityCoordinator activities;
    FakePlatformLayers layers;
    FeatureSet features;
};
