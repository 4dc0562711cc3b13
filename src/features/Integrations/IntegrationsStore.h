#pragma once

#include "FeatureRegistry.h"

#include <QObject>

// The integration settings; nothing is configured until the integrations are wired in.
class IntegrationsStore : public QObject {
    Q_OBJECT
public:
    explicit IntegrationsStore(QObject *parent = nullptr) : QObject(parent) {}
    static IntegrationsStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<IntegrationsStore>(engine); }
};
