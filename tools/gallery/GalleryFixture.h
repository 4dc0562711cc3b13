#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ManualScheduler;
class QObject;
class QQmlContext;
class QQmlEngine;
class QQuickItem;

// What a fixture gets before its scene loads: the engine and the scene's context (for
// setContextProperty), an owner for the objects it makes, the time source, and the scene
// name and variant ("halyn-gallery notch:open out.png" gives scene "notch", variant "open").
struct GalleryEnv {
    QQmlEngine &engine;
    QQmlContext &context;
    QObject &owner;
    ManualScheduler &scheduler;
    QString scene;
    QString variant;
    // Runs after the scene is created and before the picture is taken.
    std::vector<std::function<void()>> afterLoad;
};

// The scene's root item, once it is made (in afterLoad steps).
QQuickItem *sceneRoot(GalleryEnv &env);
// The first item of that object name at or below `root`.
QQuickItem *findItem(QQuickItem *root, const QString &name);

// A fixture: one per area, in tools/gallery/fixtures/<Area>Fixtures.cpp. Every fixture runs
// before every scene, so it should look at env.scene and set up only what that scene needs.
class GalleryFixture {
public:
    using Setup = std::function<void(GalleryEnv &)>;
    GalleryFixture(const char *area, Setup setup);

    struct Entry {
        QString area;
        Setup setup;
    };
    static std::vector<Entry> &all();
};

// HALYN_GALLERY_FIXTURE(Design) { if (env.scene == "x") env.context.setContextProperty(...); }
#define HALYN_GALLERY_FIXTURE(area)                                                                                    \
    static void area##GallerySetup(GalleryEnv &env);                                                                   \
    static const GalleryFixture area##GalleryFixture(#area, &area##GallerySetup);                                      \
    static void area##GallerySetup(GalleryEnv &env)

// The variants a scene takes besides its default look, declared beside the fixture that reads
// them. halyn-gallery refuses any other variant and `--list` prints every scene:variant, so a
// check can trust a name. Several declarations for one scene add up.
class GalleryVariants {
public:
    using List = QStringList (*)();
    GalleryVariants(const char *scene, List list);

    // Scene name → its variants, in declaration order, without repeats.
    static QStringList of(const QString &scene);
    static QStringList scenes();
};

// HALYN_GALLERY_VARIANTS(notch) { return {QStringLiteral("pill"), QStringLiteral("full")}; }
#define HALYN_GALLERY_VARIANTS(scene)                                                                                  \
    static QStringList scene##GalleryVariantList();                                                                    \
    static const GalleryVariants scene##GalleryVariants(#scene, &scene##GalleryVariantList);                           \
    static QStringList scene##GalleryVariantList()
