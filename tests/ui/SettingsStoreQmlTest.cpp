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
    FeatureRegistry::of(&engine).install(&store);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Halyn
        QtObject {
            property bool hover: SettingsStore.openOnHover
            property string style: SettingsStore.externalNotchStyle
            function apply() { SettingsStore.clipboardLimit = 100; SettingsStore.externalNotchStyle = "full" }
        })",
                      QUrl("qrc:/SettingsStoreQmlTest.qml"));
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_EQ(view->property("style").toString(), "pill");
    store.setOpenOnHover(false);
    EXPECT_EQ(view->property("hover").toBool(), false);
    QMetaObject::invokeMethod(view.get(), "apply");
    EXPECT_EQ(store.clipboardLimit(), 100);
    EXPECT_EQ(store.externalNotchStyle(), ExternalNotchStyle::full);
    EXPECT_EQ(view->property("style").toString(), "full");
}
