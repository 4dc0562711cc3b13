/*
 * Registers the two notch state types with QML: the view model as a type name only, with a reason
 * given when QML tries to create it, and the coordinator as a singleton taken from
 * FeatureRegistry.
 */
#include "NotchStateQml.h"

#include "FeatureRegistry.h"
#include "LiveActivityCoordinator.h"
#include "NotchViewModel.h"

#include <QQmlEngine>

void registerNotchStateQmlTypes()
{
    const char *uri = "Halyn";
    const QString reason = QStringLiteral("handed to the views by the notch controller");
    qmlRegisterUncreatableType<NotchViewModel>(uri, 1, 0, "NotchViewModel", reason);
    // One coordinator for every panel: views use it by type.
    qmlRegisterSingletonType<LiveActivityCoordinator>(uri, 1, 0, "LiveActivityCoordinator", [](QQmlEngine *engine, QJSEngine *) {
        return FeatureRegistry::singleton<LiveActivityCoordinator>(engine);
    });

}
