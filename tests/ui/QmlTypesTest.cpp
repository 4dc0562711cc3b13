#include "FakeMouseButtons.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "FeatureRegistry.h"
#include "QmlRegistration.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "AudioOutput.h"
#include "AudioSwitcherStore.h"
#include "FakeAudioServer.h"
#include "AppLauncher.h"
#include "ColorPickerStore.h"
#include "DesktopEntries.h"
#include "FakeColorSampler.h"
#include "FakeSecretStore.h"
#include "FakeSystemClipboard.h"
#include "HeldRunner.h"
#include "ManualScheduler.h"
#include "IntegrationsStore.h"
#include "UserDefaults.h"
#include "MusicManager.h"
#include "FakeUPowerClient.h"
#include "PowerMonitor.h"
#include "ScreenTimeTracker.h"
#include "FakeActiveApplicationSource.h"
#include "SleepWakeEvents.h"
#include "UpdateChecker.h"
#include "FakeUpdaterController.h"
#include "FakeUrlOpener.h"
#include "WorldClockStore.h"
#include "FakeTimeZones.h"
#include "UserDefaults.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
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

namespace {
template <typename T>
QObject *seenByQml(QQmlEngine &engine, const char *name)
{
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQml\nimport Halyn\nQtObject { readonly property QtObject it: ") + name
                          + " }",
                      QUrl(QStringLiteral("qrc:/test/Seen.qml")));
    std::unique_ptr<QObject> root(component.create());
    return root ? root->property("it").value<QObject *>() : nullptr;
}

template <typename T, typename... Args>
void expectInstalledOneIsSeen(const char *name, Args &&...args)
{
    T feature(std::forward<Args>(args)...);
    QQmlEngine engine;
    FeatureRegistry::of(&engine).install(&feature);
    EXPECT_EQ(seenByQml<T>(engine, name), &feature) << name;
}
}

// Qt builds a default-constructible singleton itself unless a wrapper hands it the installed one.
TEST(QmlTypes, ViewsSeeTheInstalledFeatureNotOneOfTheirOwn)
{
    registerHalynQmlTypes();
    FakeAudioServer audio;
    expectInstalledOneIsSeen<AudioOutput>("AudioOutput", audio);
    expectInstalledOneIsSeen<AudioSwitcherStore>("AudioSwitcherStore", audio);
    FakeColorSampler sampler;
    FakeSystemClipboard clipboard;
    ManualScheduler time;
    expectInstalledOneIsSeen<ColorPickerStore>("ColorPickerStore", sampler, clipboard, time, time, QString());
    DesktopEntries entries;
    DesktopLauncher launcher;
    expectInstalledOneIsSeen<AppLauncher>("AppLauncher", entries, launcher, std::make_shared<HeldRunner>());
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    FakeSecretStore secrets;
    expectInstalledOneIsSeen<IntegrationsStore>("IntegrationsStore", defaults, secrets, std::make_shared<HeldRunner>());
    expectInstalledOneIsSeen<MusicManager>("MusicManager");
    FakeUPowerClient upower;
    FakeKeepAwakeLock keepAwake;
    expectInstalledOneIsSeen<PowerMonitor>("PowerMonitor", upower, keepAwake);
    FakeActiveApplicationSource frontmost;
    FakeIdleTime idle;
    SleepWakeEvents pauses;
    ManualScheduler scheduler;
    expectInstalledOneIsSeen<ScreenTimeTracker>("ScreenTimeTracker",
                                                ScreenTimeTracker::Backends{frontmost, idle, pauses}, scheduler,
                                                scheduler, QString(), QTimeZone::utc());
    FakeUrlOpener opener;
    expectInstalledOneIsSeen<UpdateChecker>("UpdateChecker", std::make_unique<FakeUpdaterController>(), opener);
    FakeTimeZones zones;
    ManualScheduler clock;
    expectInstalledOneIsSeen<WorldClockStore>("WorldClockStore", defaults, zones, clock);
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
            readonly property string label: Tabs.label(Tab.WorldClock)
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
