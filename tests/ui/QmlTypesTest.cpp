#include "CatalogFeatures.h"
#include "FakeMouseButtons.h"
#include "FeatureRegistry.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "QmlRegistration.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QtQml/qqml.h>
#include <gtest/gtest.h>

#include <memory>

// Types of core and support reach views through the module Halyn, declared in their classes.
TEST(QmlTypes, ViewsBindToTheViewModelAndTheCoordinator)
{
    registerHalynQmlTypes();
    ManualScheduler time;
    FakeMouseButtons buttons;
    NotchViewModel vm(
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons);
    LiveActivityCoordinator activities(time);

    QQmlEngine engine;
    FeatureRegistry::of(&engine).install(&activities);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Halyn 1.0
        QtObject {
            required property NotchViewModel vm
            readonly property var activities: LiveActivityCoordinator
            readonly property bool open: vm.isOpen
            readonly property real openHeight: vm.currentOpenSize.height
            readonly property string shown: activities.hasCurrent ? activities.current.id : ""
            readonly property real wing: activities.hasCurrent ? activities.current.wingWidth : 0
            function showQueue() { vm.openTab(1); vm.moduleExtraHeight = 24 }
        }
    )",
                      QUrl(QStringLiteral("qrc:/test/Bindings.qml")));
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("vm"), QVariant::fromValue(&vm)}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();

    EXPECT_FALSE(root->property("open").toBool());
    QMetaObject::invokeMethod(root.get(), "showQueue");
    EXPECT_EQ(vm.tab(), NotchTab::NowPlaying);
    EXPECT_TRUE(root->property("open").toBool());
    EXPECT_EQ(root->property("openHeight").toDouble(), 332);
    vm.close();
    EXPECT_FALSE(root->property("open").toBool());

    LiveActivity recording;
    recording.id = QStringLiteral("recording");
    recording.priority = 90;
    recording.wingWidth = 78;
    activities.upsert(recording);
    EXPECT_EQ(root->property("shown").toString(), QStringLiteral("recording"));
    EXPECT_EQ(root->property("wing").toDouble(), 78);
    activities.remove(QStringLiteral("recording"));
    EXPECT_EQ(root->property("shown").toString(), QString());
}

// Qt builds a default-constructible singleton itself unless a wrapper hands it the installed one:
// every feature the catalog shares that views know as a singleton of the same name is, in an
// engine the set was installed into, the very object the catalog built.
TEST(QmlTypes, ViewsSeeTheInstalledFeatureNotOneOfTheirOwn)
{
    registerHalynQmlTypes();
    ManualScheduler time;
    CatalogFeatures catalog(time);
    QQmlEngine engine;
    catalog.features.installInto(&engine);
    // The module's names are known to qmlTypeId once an engine has imported it.
    QQmlComponent importer(&engine);
    importer.setData("import QtQml\nimport Halyn\nQtObject {}", QUrl(QStringLiteral("qrc:/test/Import.qml")));
    std::unique_ptr<QObject>(importer.create());
    QSet<QString> checked;
    for (const FeatureSet::Shared &entry : catalog.features.shared()) {
        const char *name = entry.object->metaObject()->className();
        const int type = qmlTypeId("Halyn", 1, 0, name);
        QObject *seen = type >= 0 ? engine.singletonInstance<QObject *>(type) : nullptr;
        if (!seen)
            continue;
        EXPECT_EQ(seen, entry.object) << name;
        checked.insert(QString::fromLatin1(name));
    }
    // Guards the walk itself: a name scheme that found nothing would pass the loop above.
    EXPECT_GE(checked.size(), 10) << checked.size();
    EXPECT_TRUE(checked.contains(QStringLiteral("MusicManager"))) << "the QML_FOREIGN wrapper kind";
}

// Views name tabs and hubs by the one C++ enum of each: "Settings" is a tab and a hub, each
// with its own value.
TEST(QmlTypes, TabsAndHubsCarryTheCppEnums)
{
    registerHalynQmlTypes();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Halyn 1.0
        QtObject {
            readonly property int nowPlaying: Tab.NowPlaying
            readonly property int settingsTab: Tab.Settings
            readonly property int settingsHub: Hub.Settings
            readonly property int files: Hub.Files
            readonly property string label: Tabs.label(Tab.WorldClocks)
        }
    )",
                      QUrl(QStringLiteral("qrc:/test/Enums.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(root->property("nowPlaying").toInt(), int(NotchTab::NowPlaying));
    EXPECT_EQ(root->property("settingsTab").toInt(), int(NotchTab::Settings));
    EXPECT_EQ(root->property("settingsHub").toInt(), int(ModuleHub::Settings));
    EXPECT_EQ(root->property("files").toInt(), int(ModuleHub::Files));
    EXPECT_EQ(root->property("label").toString(), QStringLiteral("World Clocks"));
}
