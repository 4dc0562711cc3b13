#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqml.h>

// The world-clock list; holds no clocks until the world-clock feature is wired in.
class WorldClockStore : public QObject {
    Q_OBJECT
public:
    explicit WorldClockStore(QObject *parent = nullptr) : QObject(parent) {}
};

// The views' WorldClockStore: the engine's installed one (QML would otherwise build its own).
struct WorldClockStoreQml {
    Q_GADGET
    QML_FOREIGN(WorldClockStore)
    QML_NAMED_ELEMENT(WorldClockStore)
    QML_SINGLETON

public:
    static WorldClockStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::foreignSingleton<WorldClockStore>(engine); }
};
