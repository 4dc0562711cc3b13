#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The integration settings; nothing is configured until the integrations are wired in.
class IntegrationsStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit IntegrationsStore(QObject *parent = nullptr) : QObject(parent) {}
    static IntegrationsStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<IntegrationsStore>(engine); }
};
