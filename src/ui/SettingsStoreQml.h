#pragma once

#include "SettingsStore.h"

#include <QObject>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// The settings store lives below the feature registry's library, so its QML face is declared
// here: the engine's one store, by type, like a feature.
struct SettingsStoreQml {
    Q_GADGET
    QML_FOREIGN(SettingsStore)
    QML_NAMED_ELEMENT(SettingsStore)
    QML_SINGLETON

public:
    static SettingsStore *create(QQmlEngine *engine, QJSEngine *);
};
