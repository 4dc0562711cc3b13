/*
 * Keeps one lazily made feature set alive until its scene's owner is destroyed, and fills it from
 * the catalog on the first build.
 */
#include "GalleryFeatures.h"

#include "FeatureCatalog.h"
#include "ManualScheduler.h"

#include <QObject>

// `dir` is declared before `layers`, so its path is ready here.
GalleryFeatures::GalleryFeatures(GalleryEnv &env)
    : activities(env.scheduler), layers(env.scheduler, dir.filePath(QStringLiteral("layers"))), m_env(env)
{}

GalleryFeatures &GalleryFeatures::of(GalleryEnv &env)
{
    static GalleryFeatures *current = nullptr;
    if (!current) {
        current = new GalleryFeatures(env);
        // Clearing the pointer lets the next scene get a fresh set; until then `of` ignores the
        // env it is passed.
        QObject::connect(&env.owner, &QObject::destroyed, [] {
            delete current;
            current = nullptr;
        });
    }
    return *current;
}

void GalleryFeatures::build()
{
    if (m_built)
        return;
    m_built = true;
    features.share(&settings);
    features.share(&activities);
    FeatureCatalog::build(features, FeatureContext{settings, activities, m_env.scheduler, m_env.scheduler},
                          layers.layers());
    features.installInto(&m_env.engine);
}
