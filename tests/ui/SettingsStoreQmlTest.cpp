/*
 * Checks that a QML object and a C++ SettingsStore share one state through the engine: bindings
 * read the store by its type name, a C++ setter reaches the view, and a QML function's writes
 * reach the store and return through the bindings.
 */
#include "FeatureRegistry.h"
#include "QmlRegistration.h"
#include "SettingsStore.h"
#include "UserDefaults.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

TEST(SettingsStoreQml, ViewsReadWriteAndFollowTheStoreByType)
{
    registerHalynQmlTypes();
    QTemporaryDir dir;
    UserDefaults defaults(dir.path() + "/defaults.json");
    SettingsStore store(defaults, dir.path() + "/halyn.desktop");
    QQmlEngine engine;
    // Installed before the view is created, so the name SettingsStore in its bindings resolves to
    // this instance.
    FeatureRegistry::of(&engine).install(&store);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Halyn
        QtObject {
            property bool hover: SettingsStore.openOnHover
            property int style: SettingsStore.externalNotchStyle
            readonly property bool full: style === ExternalNotchStyle.Full
            function apply() { SettingsStore.clipboardLimit = 100; SettingsStore.externalNotchStyle = ExternalNotchStyle.Full }
        })",
                      QUrl("qrc:/SettingsStoreQmlTest.qml"));
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_EQ(view->property("style").toInt(), int(ExternalNotchStyle::Pill));
    EXPECT_FALSE(view->property("full").toBool());
    store.setOpenOnHover(false);
    EXPECT_EQ(view->property("hover").toBool(), false);
    QMetaObject::invokeMethod(view.get(), "apply");
    EXPECT_EQ(store.clipboardLimit(), 100);
    EXPECT_EQ(store.externalNotchStyle(), ExternalNotchStyle::Full);
    // apply() writes only to the store, never to style, so the change from Pill arrives through
    // the binding, and full follows from style.
    EXPECT_EQ(view->property("style").toInt(), int(ExternalNotchStyle::Full));
    EXPECT_TRUE(view->property("full").toBool());
}
