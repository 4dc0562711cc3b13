#pragma once

#include "FakePlatformLayers.h"
#include "FeatureSet.h"
#include "GalleryFixture.h"
#include "LiveActivityCoordinator.h"
#include "SettingsStore.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

// The program's own feature set, built by the catalog over fake layers with the scene's time and
// installed in the scene's engine: one per scene, whichever fixtures fill it. Replace fakes in
// `layers` before build(); fill the fakes' data and the features after it. Deleted with the
// scene's owner.
class GalleryFeatures {
public:
    static GalleryFeatures &of(GalleryEnv &env);

    // Builds and installs the set; once.
    void build();
    template <typename T>
    T &get() const
    {
        return *features.get<T>();
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    LiveActivityCoordinator activities;
    FakePlatformLayers layers;
    FeatureSet features;

private:
    explicit GalleryFeatures(GalleryEnv &env);
    GalleryEnv &m_env;
    bool m_built = false;
};
