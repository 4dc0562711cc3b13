#pragma once

#include "FeatureRegistry.h"

#include <QObject>

// The world-clock list; holds no clocks until the world-clock feature is wired in.
class WorldClockStore : public QObject {
    Q_OBJECT
public:
    explicit WorldClockStore(QObject *parent = nullptr) : QObject(parent) {}
    static WorldClockStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<WorldClockStore>(engine); }
};
