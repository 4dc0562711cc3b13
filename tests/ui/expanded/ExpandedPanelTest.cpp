#include "expanded/ExpandedPanel.h"

#include "CaptureService.h"
#include "FakeMouseButtons.h"
#include "FakePlatformLayers.h"
#include "PanelWorld.h"
#include "FeatureCatalog.h"
#include "PowerMonitor.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "SettingsStore.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"
#include "QmlRegistration.h"
#include "panel/CaptureMenu.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Command = CaptureMenu::Command;

// Records each call to the tools with whether the panel was open when they were asked.
struct ToolCalls {
    ToolCalls(FakeCaptureTools &tools, const NotchViewModel &vm, const ::ExpandedPanel &panel)
    {
        tools.onCall = [this, &vm, &panel](const QString &call) {
            static const QHash<QString, QString> names = {{"capture.screenshot(0)", "screenshot"},
                                                          {"capture.screenshot(1)", "region"},
                                                          {"capture.startRecording", "toggle"},
                                                          {"capture.interrupt", "stop"}};
            calls.append(names.value(call, call));
            panelOpenAtCall = vm.isOpen();
            menuOpenAtCall = panel.captureMenuOpen();
        };
    }
    QStringList calls;
    bool panelOpenAtCall = false;
    bool menuOpenAtCall = false;
};

}

namespace expandedpanel_tests {
using Panel = ::ExpandedPanel;

// Named after the class so `ctest -R ExpandedPanel` selects the suite.
class ExpandedPanel : public ::testing::Test, protected PanelWorld {
protected:
    void SetUp() override
    {
        // The view exists only while the panel is open.
        vm.open(NotchTab::Notes);
        panel.setHubNavStore(&hubNav);
        panel.setVm(&vm);
        panel.setSettings(&settings);
        panel.setCapture(&capture);
        panel.setUpdater(&updater);
        panel.setMeetings(&meetings);
    }

    FakeCaptureTools *fakeTools = nullptr;
    Panel panel;

private:
    const bool m_built = [this] {
        layers.captureTools = [this] {
            auto tools = std::make_unique<FakeCaptureTools>();
            fakeTools = tools.get();
            return tools;
        };
        // Sees a join link opened, with whether the panel was open then.
        layers.opener.onWeb = [this](const QUrl &) { panelOpenAtJoin = vm.isOpen(); };
        FeatureCatalog::build(features, FeatureContext{settings, activities, time, time}, layers.layers());
        return true;
    }();

protected:
    HubNavStore &hubNav = *features.get<HubNavStore>();
    UpdateChecker &updater = *features.get<UpdateChecker>();
    CaptureService &capture = *features.get<CaptureService>();
    MeetingManager &meetings = *features.get<MeetingManager>();
    FakeCalendarStore &calendars = layers.calendars;
    ToolCalls calls{*fakeTools, vm, panel};
    ToolCalls *tools = &calls;
    bool panelOpenAtJoin = false;
};
TEST_F(ExpandedPanel, CapturesCloseMenuAndPanelBeforeTheServiceStarts)
{
    const struct {
        Command command;
        const char *call;
    } cases[] = {
        {Command::screenshot, "screenshot"},
        {Command::regionScreenshot, "region"},
        {Command::recordScreen, "toggle"},
    };
    for (const auto &c : cases) {
        vm.open(std::nullopt);
        panel.toggleCaptureMenu();
        ASSERT_TRUE(panel.captureMenuOpen());
        tools->calls.clear();

        panel.runCaptureCommand(int(c.command));
        time.advance(CaptureService::launchDelay);

        EXPECT_EQ(tools->calls, QStringList{c.call});
        EXPECT_FALSE(tools->panelOpenAtCall) << c.call;
        EXPECT_FALSE(tools->menuOpenAtCall) << c.call;
        EXPECT_FALSE(panel.captureMenuAnimated()) << "a row closes the menu without the fade";
        EXPECT_FALSE(vm.isOpen());
    }
}

TEST_F(ExpandedPanel, StopRecordingKeepsThePanelOpen)
{
    capture.toggleRecording();
    time.advance(CaptureService::launchDelay);
    tools->calls.clear();
    EXPECT_TRUE(panel.isRecording());
    EXPECT_EQ(panel.captureRows().last().toMap().value("title"), "Stop Recording");
    panel.toggleCaptureMenu();

    panel.runCaptureCommand(int(Command::stopRecording));

    EXPECT_EQ(tools->calls, QStringList{"stop"});
    EXPECT_TRUE(tools->panelOpenAtCall);
    EXPECT_FALSE(tools->menuOpenAtCall);
    EXPECT_TRUE(vm.isOpen());
}

TEST_F(ExpandedPanel, ButtonAndScrimToggleTheMenuWithTheFade)
{
    panel.toggleCaptureMenu();
    EXPECT_TRUE(panel.captureMenuOpen());
    EXPECT_TRUE(panel.captureMenuAnimated());
    panel.dismissCaptureMenu();
    EXPECT_FALSE(panel.captureMenuOpen());
    EXPECT_TRUE(panel.captureMenuAnimated());
}

TEST_F(ExpandedPanel, EveryTabChangeRecordsTheHubMemoryAndClosesTheMenuAtOnce)
{
    // The tab the panel was handed with is not recorded: only changes are.
    EXPECT_EQ(hubNav.module(ModuleHub::Plan), NotchTab::Calendar);

    panel.toggleCaptureMenu();
    vm.setTab(NotchTab::AICoding); // a change made elsewhere, e.g. the coding agent's request
    EXPECT_FALSE(panel.captureMenuOpen());
    EXPECT_FALSE(panel.captureMenuAnimated());
    EXPECT_EQ(hubNav.module(ModuleHub::Dev), NotchTab::AICoding);

    panel.selectTab(int(NotchTab::CodeHosting));
    EXPECT_EQ(hubNav.module(ModuleHub::Dev), NotchTab::CodeHosting);
    panel.showSettings();
    EXPECT_EQ(vm.tab(), NotchTab::Settings);
    EXPECT_EQ(hubNav.module(ModuleHub::Settings), NotchTab::Settings);

    // Rail: back to Dev shows its last tab; Plan was left on notes before the panel recorded
    // anything, and the rail remembered nothing for it, so it opens on its first tab.
    panel.selectHub(int(ModuleHub::Dev));
    EXPECT_EQ(vm.tab(), NotchTab::CodeHosting);
    panel.selectHub(int(ModuleHub::Plan));
    EXPECT_EQ(vm.tab(), NotchTab::Calendar);
}

TEST_F(ExpandedPanel, ProfilePillCyclesAndWritesTheDefaults)
{
    QSignalSpy spy(&panel, &Panel::dashboardProfileChanged);
    EXPECT_EQ(panel.dashboardProfile(), "Quick");
    panel.cycleProfile();
    EXPECT_EQ(defaults.stringValue("dashboardProfile"), "Work");
    panel.cycleProfile();
    panel.cycleProfile();
    EXPECT_EQ(panel.dashboardProfile(), "Quick");
    EXPECT_EQ(spy.count(), 3);

    defaults.setString("dashboardProfile", "Gaming");
    EXPECT_EQ(panel.dashboardProfile(), "Gaming");
    panel.cycleProfile();
    EXPECT_EQ(defaults.stringValue("dashboardProfile"), "Work");
}

TEST_F(ExpandedPanel, KeepAwakeFlipsTheSettingAndTheStoreAnnouncesIt)
{
    panel.setPower(features.get<PowerMonitor>());
    QSignalSpy announced(&settings, &SettingsStore::changed);
    QSignalSpy shown(&panel, &Panel::keepAwakeChanged);
    EXPECT_EQ(panel.keepAwakeHelp(), "Keep computer awake");
    panel.toggleKeepAwake();
    EXPECT_TRUE(settings.keepAwake());
    EXPECT_TRUE(panel.keepAwake());
    EXPECT_EQ(announced.count(), 1);
    EXPECT_GE(shown.count(), 1);
    panel.toggleKeepAwake();
    EXPECT_FALSE(settings.keepAwake());
    EXPECT_FALSE(panel.keepAwake());
}

// No screen saver service and no logind: the button shows what is held (nothing) and says
// why; a tap asks again and leaves the setting alone until something grants it.
TEST_F(ExpandedPanel, KeepAwakeIsOnOnlyWhileHeldAndSaysWhyNot)
{
    panel.setPower(features.get<PowerMonitor>());
    FakeKeepAwakeLock &lock = layers.keepAwake;
    lock.answerAtOnce = false;
    panel.toggleKeepAwake();
    EXPECT_FALSE(settings.keepAwake()) << "asked, not yet held: nothing written";
    EXPECT_FALSE(panel.keepAwake());
    lock.answer(false);
    EXPECT_FALSE(panel.keepAwake());
    EXPECT_FALSE(settings.keepAwake());
    EXPECT_EQ(panel.keepAwakeHelp(), "Unavailable: neither the desktop's screen saver nor logind allows it");

    panel.toggleKeepAwake();
    lock.answer(false);
    EXPECT_FALSE(settings.keepAwake()) << "a second tap changes nothing either";
    EXPECT_EQ(panel.keepAwakeHelp(), "Unavailable: neither the desktop's screen saver nor logind allows it");
    panel.toggleKeepAwake();
    EXPECT_EQ(lock.requests, 3);
    lock.answer(true);
    EXPECT_TRUE(panel.keepAwake());
    EXPECT_TRUE(settings.keepAwake());
    EXPECT_EQ(panel.keepAwakeHelp(), "Keep computer awake");
    panel.toggleKeepAwake();
    EXPECT_FALSE(panel.keepAwake());
    EXPECT_FALSE(settings.keepAwake());
}

TEST_F(ExpandedPanel, HeaderFollowsTheUpdaterAndTheTab)
{
    QSignalSpy spy(&panel, &Panel::headerChanged);
    EXPECT_FALSE(panel.showsUpdate());
    updater.updaterFoundValidUpdate(UpdateItem{QStringLiteral("2.0"), {}});
    EXPECT_TRUE(panel.showsUpdate());
    EXPECT_GE(spy.count(), 1);
    updater.updaterAbortedCheck();
    EXPECT_FALSE(panel.showsUpdate());

    EXPECT_FALSE(panel.settingsOn());
    EXPECT_TRUE(panel.showsTabBar());
    EXPECT_EQ(panel.hubTabs().size(), 5);
    vm.setTab(NotchTab::Settings);
    EXPECT_TRUE(panel.settingsOn());
    EXPECT_FALSE(panel.showsTabBar());
    vm.setTab(NotchTab::Dashboard);
    EXPECT_TRUE(panel.showsProfilePill());
    // No internal battery in this build's power monitor.
    EXPECT_FALSE(panel.showsBattery());
}

// While a view shows a module, the header and the tab bar's tabs stay the shown tab's until the
// asked one's module enters; the rail marks the asked hub at once and the tab bar the asked tab
// where it holds it. The ask itself is remembered and closes the capture menu at once.
TEST_F(ExpandedPanel, DuringASwitchTheHeaderShowsTheShownTabAndOnlyTheMarksTheAskedOne)
{
    QObject notesSlot;
    vm.moduleShown(int(NotchTab::Notes), &notesSlot);
    struct Case {
        const char *name;
        NotchTab asked;
        NotchTab marked;
    };
    const Case cases[] = {
        {"within the hub", NotchTab::Calendar, NotchTab::Calendar},
        {"to another hub", NotchTab::Settings, NotchTab::Notes},
    };
    for (const Case &c : cases) {
        panel.toggleCaptureMenu();
        vm.setTab(c.asked);
        EXPECT_EQ(panel.tab(), int(NotchTab::Notes)) << c.name;
        EXPECT_EQ(panel.property("askedTab").toInt(), int(c.asked)) << c.name;
        EXPECT_EQ(panel.hubTabs(), QList<int>({int(NotchTab::Calendar), int(NotchTab::DayProgress), int(NotchTab::Todo),
                                               int(NotchTab::Notes), int(NotchTab::Pomodoro)}))
            << c.name;
        EXPECT_FALSE(panel.settingsOn()) << c.name;
        EXPECT_EQ(panel.property("markedTab").toInt(), int(c.marked)) << c.name;
        EXPECT_EQ(panel.property("markedHub").toInt(), int(Tabs::containing(c.asked))) << c.name;
        EXPECT_EQ(hubNav.module(Tabs::containing(c.asked)), c.asked) << c.name;
        EXPECT_FALSE(panel.captureMenuOpen()) << c.name;
    }

    QSignalSpy header(&panel, &Panel::headerChanged);
    QObject settingsSlot;
    vm.moduleShown(int(NotchTab::Settings), &settingsSlot);
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(panel.tab(), int(NotchTab::Settings));
    EXPECT_TRUE(panel.settingsOn());
    EXPECT_FALSE(panel.showsTabBar());
    EXPECT_EQ(panel.property("markedTab").toInt(), int(NotchTab::Settings));
}

// The panel closes once the link opened, and only then: where nothing opened it, the panel
// stays for the banner to say why.
TEST_F(ExpandedPanel, JoiningAMeetingClosesThePanelOnlyWhenTheLinkOpened)
{
    calendars.holdAnswers = true;
    calendars.add("work/standup", "Standup", time.now().addSecs(60), time.now().addSecs(900)).location =
        "https://meet.google.com/abc-defg-hij";
    meetings.start();
    calendars.answer();
    ASSERT_TRUE(meetings.hasCurrent());
    struct Case {
        const char *name;
        OpenOutcome outcome;
        bool closes;
    } cases[] = {{"opened", OpenOutcome::opened, true},
                 {"no web browser", OpenOutcome::noApplication, false},
                 {"the browser did not start", OpenOutcome::notStarted, false},
                 {"the applications could not be read", OpenOutcome::unreadApplications, false}};
    for (const Case &k : cases) {
        vm.open(NotchTab::Notes);
        layers.opener.outcome = k.outcome;
        layers.opener.web.clear();
        panelOpenAtJoin = false;
        panel.joinMeeting();
        EXPECT_EQ(layers.opener.web.size(), 1) << k.name;
        EXPECT_TRUE(panelOpenAtJoin) << k.name;
        EXPECT_EQ(vm.isOpen(), !k.closes) << k.name;
        EXPECT_EQ(meetings.joinProblem().isEmpty(), k.closes) << k.name;
    }
}

// An ExpandedPanel as QML makes it in `engine`.
std::unique_ptr<Panel> madeByQml(QQmlEngine &engine)
{
    registerHalynQmlTypes();
    addHalynImportPaths(engine);
    QQmlComponent component(&engine);
    component.setData("import Halyn\nExpandedPanel {}", QUrl());
    std::unique_ptr<Panel> made(qobject_cast<Panel *>(component.create()));
    EXPECT_TRUE(made) << component.errorString().toStdString();
    return made;
}

TEST_F(ExpandedPanel, MadeByQmlItTakesTheFeaturesOfItsEngine)
{
    QQmlEngine engine;
    features.share(&settings);
    features.installInto(&engine);
    const std::unique_ptr<Panel> made = madeByQml(engine);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->settings(), &settings);
    EXPECT_EQ(made->power(), features.get<PowerMonitor>());
    EXPECT_EQ(made->capture(), &capture);
    EXPECT_EQ(made->updater(), &updater);
    EXPECT_EQ(made->meetings(), &meetings);

    // The profile goes to the settings' defaults, and the hub memory is the engine's.
    made->cycleProfile();
    EXPECT_EQ(defaults.stringValue("dashboardProfile"), "Work");
    panel.setVm(nullptr);
    made->setVm(&vm);
    vm.setTab(NotchTab::Pomodoro);
    vm.setTab(NotchTab::Dashboard);
    made->selectHub(int(ModuleHub::Plan));
    EXPECT_EQ(vm.tab(), NotchTab::Pomodoro);
}

TEST_F(ExpandedPanel, MadeByQmlWithoutFeaturesItDoesWithout)
{
    QStringList logged;
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    QQmlEngine engine;
    const std::unique_ptr<Panel> made = madeByQml(engine);
    Log::setSinkForTesting({});
    ASSERT_TRUE(made);
    EXPECT_TRUE(logged.contains("Halyn: SettingsStore was never installed in this QML engine"))
        << logged.join('\n').toStdString();
    EXPECT_EQ(made->settings(), nullptr);
    EXPECT_EQ(made->power(), nullptr);

    // No stand-in: the profile stays the default and nothing is written anywhere.
    EXPECT_EQ(made->dashboardProfile(), "Quick");
    made->cycleProfile();
    EXPECT_EQ(made->dashboardProfile(), "Quick");
    EXPECT_FALSE(defaults.stringValue("dashboardProfile"));
    // Without the hub memory a hub opens on its first module.
    panel.setVm(nullptr);
    made->setVm(&vm);
    vm.setTab(NotchTab::Pomodoro);
    vm.setTab(NotchTab::Dashboard);
    made->selectHub(int(ModuleHub::Plan));
    EXPECT_EQ(vm.tab(), Tabs::modules(ModuleHub::Plan).value(0));
}

}
