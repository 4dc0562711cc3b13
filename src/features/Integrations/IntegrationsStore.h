#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqml.h>

// The integration settings; nothing is configured until the integrations are wired in.
class IntegrationsStore : public QObject {
    Q_OBJECT
public:
    explicit IntegrationsStore(QObject *parent = nullptr) : QObject(parent) {}
};

// The views' IntegrationsStore: the engine's installed one (QML would otherwise build its own).
struct IntegrationsStoreQml {
    Q_GADGET
    QML_FOREIGN(IntegrationsStore)
    QML_NAMED_ELEMENT(IntegrationsStore)
    QML_SINGLETON

public:
    static IntegrationsStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::foreignSingleton<IntegrationsStore>(engine); }
};
