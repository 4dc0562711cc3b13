/*
 * Runs the libraries' QML register functions, at most once however often it is called, and points
 * an engine at the compiled modules in the resources.
 */
#include "QmlRegistration.h"

#include "FeatureQml.h"
#include "NotchStateQml.h"
#include "expanded/PanelQml.h"
#include "design/ControlLooks.h"
#include "design/DesignQml.h"
#include "SnapTiles.h"
#include "SupportQml.h"
#include "TabsQml.h"
#include "notch/NotchLook.h"

#include <QQmlEngine>

// Each library with types for the views declares its own register function; list them here.

void registerHalynQmlTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerNotchStateQmlTypes();
    registerPanelQmlTypes();
    registerCoreQmlTypes();
    registerDesignQmlTypes();
    registerNotchWindowQmlTypes();
    registerSupportQmlTypes();
    registerSharedControlsQmlTypes();
    registerFeatureQmlTypes();
    registerSnapQmlTypes();
}

void addHalynImportPaths(QQmlEngine &engine)
{
    // Import paths belong to one engine, so each new engine needs this call, unlike the
    // registration.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}
