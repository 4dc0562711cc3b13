#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The world-clock list; holds no clocks until the world-clock feature is wired in.
class WorldClockStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit WorldClockStore(QObject *parent = nullptr) : QObject(parent) {}
    static WorldClockStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<WorldClockStore>(engine); }
};
