/*
 * Gives QML the engine's settings store by asking the feature registry for it.
 */
#include "SettingsStoreQml.h"

#include "FeatureRegistry.h"

SettingsStore *SettingsStoreQml::create(QQmlEngine *engine, QJSEngine *)
{
    return FeatureRegistry::foreignSingleton<SettingsStore>(engine);
}
