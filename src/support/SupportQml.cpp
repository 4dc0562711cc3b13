#include "SupportQml.h"

#include "SettingsStore.h"

#include <QQmlEngine>

void registerSupportQmlTypes()
{
    // SettingsStore reaches the views as a singleton of the engine's feature registry
    // (registerFeatureQmlTypes).
}
