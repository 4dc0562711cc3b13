#include "FeatureQml.h"

#include "ClipboardFilterModel.h"
#include "ClipboardManager.h"
#include "HUDManager.h"
#include "MusicManager.h"

#include <QQmlEngine>

void registerFeatureQmlTypes()
{
    const char *uri = "Halyn";
    qmlRegisterSingletonType<ClipboardManager>(uri, 1, 0, "ClipboardManager", &ClipboardManager::create);
    qmlRegisterType<ClipboardFilterModel>(uri, 1, 0, "ClipboardFilterModel");
    qmlRegisterSingletonType<HUDManager>(uri, 1, 0, "HUDManager", &HUDManager::create);
    qmlRegisterSingletonType<MusicManager>(uri, 1, 0, "MusicManager", &MusicManager::create);
}
