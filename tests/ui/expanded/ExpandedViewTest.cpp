#include "AgentFakes.h"
#include "AgentFiles.h"
#include "AgentMonitor.h"
#include "AudioSwitcherStore.h"
#include "ClipboardManager.h"
#include "FakeMouseButtons.h"
#include "FakePlatformLayers.h"
#include "FakeUPowerClient.h"
#include "PanelWorld.h"
#include "MeetingManager.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "QuickViewHarness.h"
#include "design/HoverBus.h"
#include "design/HoverRegion.h"
#include "design/ToolTipText.h"
#include "SettingsStore.h"
#include "TestHooks.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"
#include "expanded/ExpandedPanel.h"
#include "panel/ModuleRoutes.h"

#include <QDir>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Lets pending layout run: rows place their children when the next frame is prepared.
void settle(QQuickView &view)
{
    QSignalSpy frame(&view, &QQuickWindow::frameSwapped);
    view.update();
    frame.wait(1000);
}
}

namespace expandedview_tests {

// The open panel as the root view shows it, offscreen, with the program's features over fake
// layers.
class ExpandedView : public ::testing::Test, protected PanelWorld {
protected:
    void TearDown() override { ui.release(); }
    void SetUp() override
    {
        // Named as the program's: the agents' hooks are known by the path of our folder.
        layers.paths.support = dir.filePath(QStringLiteral("Halyn"));
        QDir().mkpath(layers.paths.support);
        ASSERT_EQ(showExpandedView(view, NotchTab::Dashboard).toStdString(), "");
    }

    // The module the router shows now.
    QQuickItem *module() { return ui.item("moduleRouter")->property("module").value<QQuickItem *>(); }
    ::ExpandedPanel *panel()
    {
        return qobject_cast<::ExpandedPanel *>(view.rootObject()->property("panel").value<QObject *>());
    }
    template <typename T>
    T &feature() const
    {
        return *features.get<T>();
    }

    // Every hover region under `under`, those of delegates too, follows `bus`.
    static void followBus(QQuickItem *under, HoverBus &bus)
    {
        if (auto *region = qobject_cast<HoverRegion *>(under))
            region->setBus(&bus);
        for (QQuickItem *child : under->childItems())
            followBus(child, bus);
    }

    FakeAudioServer &audio = layers.audio;
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(ExpandedView, ClickingThroughEveryHubAndTabShowsItsModuleAndRemembersIt)
{
    for (ModuleHub hub : Tabs::allHubs()) {
        ui.click(QStringLiteral("hub%1").arg(int(hub)));
        const QList<NotchTab> &tabs = Tabs::modules(hub);
        EXPECT_EQ(vm.tab(), feature<HubNavStore>().module(hub)) << Tabs::label(hub).toStdString();
        EXPECT_EQ(ui.item("tabBar") != nullptr, tabs.size() >= 2) << Tabs::label(hub).toStdString();

        for (NotchTab tab : tabs) {
            if (tabs.size() >= 2)
                ui.click(QStringLiteral("tab%1").arg(int(tab)));
            ASSERT_EQ(vm.tab(), tab) << Tabs::moduleLabel(tab).toStdString();
            EXPECT_EQ(feature<HubNavStore>().module(hub), tab);
            QQuickItem *shown = module();
            ASSERT_TRUE(shown) << Tabs::moduleLabel(tab).toStdString();
            // A module whose routed view is part of this build shows that view; the others their
            // empty state.
            const QUrl routed = panel()->moduleUrl(int(tab));
            if (!routed.isEmpty()) {
                const QQmlContext *context = QQmlEngine::contextForObject(shown);
                ASSERT_TRUE(context) << Tabs::moduleLabel(tab).toStdString();
                EXPECT_EQ(context->baseUrl(), routed) << ModuleRoutes::route(tab).view.toStdString();
                EXPECT_NE(shown->objectName(), "emptyModule");
            } else {
                EXPECT_EQ(shown->objectName(), "emptyModule");
                EXPECT_EQ(shown->property("tab").toInt(), int(tab));
                EXPECT_EQ(shown->property("title").toString(), Tabs::moduleLabel(tab));
            }
            EXPECT_EQ(ui.item("moduleTitle")->property("text").toString(), Tabs::moduleLabel(tab));
        }
    }
    // Back to a hub left on its last tab: the rail shows that tab again.
    ui.click(QStringLiteral("hub%1").arg(int(ModuleHub::System)));
    EXPECT_EQ(vm.tab(), NotchTab::Toggles);
}

// The store follows the sound server only while its module shows; a click asks for the default.
TEST_F(ExpandedView, AudioSwitcherListensWhileShownAndAClickedRowAsksForTheDefault)
{
    AudioDevice speakers;
    speakers.index = 0;
    speakers.name = "speakers";
    speakers.description = "Built-in Speakers";
    AudioDevice buds = speakers;
    buds.index = 4;
    buds.name = "buds";
    buds.description = "Wireless Buds";
    audio.setConnected(true);
    audio.replaceSinks({speakers, buds});
    audio.setDefaults("speakers", {});

    for (int opening = 0; opening < 2; ++opening) {
        vm.setTab(NotchTab::Audio);
        ASSERT_EQ(module()->objectName(), "audioSwitcher");
        EXPECT_EQ(audio.sinkListeners(), 1);
        vm.setTab(NotchTab::Toggles);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !feature<AudioSwitcherStore>().isListening(); }, 5000));
        EXPECT_EQ(audio.sinkListeners() + audio.sourceListeners() + audio.defaultsListeners(), 0);
    }

    vm.setTab(NotchTab::Audio);
    ASSERT_TRUE(QTest::qWaitFor([&] { return module()->opacity() == 1; }, 5000));
    EXPECT_TRUE(ui.item("inputSection"));
    ui.click("audioRow4");
    ASSERT_EQ(audio.defaultRequests.size(), 1);
    EXPECT_EQ(audio.defaultRequests[0].name, "buds");
    audio.answerDefault(true);
    EXPECT_TRUE(ui.item("audioRow4")->property("current").toBool());
    EXPECT_FALSE(ui.item("audioRow0")->property("current").toBool());
}

// No sound server answers: the module says so rather than listing no devices, and lists them
// once one answers. (ui.item() finds only shown items: the hidden empty state is held from before.)
TEST_F(ExpandedView, AudioSwitcherSaysWhenNoSoundServerAnswers)
{
    vm.setTab(NotchTab::Audio);
    ASSERT_EQ(module()->objectName(), "audioSwitcher");
    const QPointer<QQuickItem> empty = ui.item("audioEmpty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->property("title").toString(), "Sound Unavailable");
    EXPECT_EQ(empty->property("subtitle").toString(), "No sound server (PulseAudio or PipeWire) answers.");
    EXPECT_FALSE(ui.item("outputSection"));
    audio.setConnected(true);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(ui.item("outputSection"));
}

// The battery's three tiles all show in the module at the panel's size, none cut at its
// bottom edge.
TEST_F(ExpandedView, BatteryHealthShowsEveryTileInsideTheModule)
{
    QVariantMap battery = FakeUPowerClient::battery(87, 1);
    battery.insert(QStringLiteral("EnergyFull"), 41.5);
    battery.insert(QStringLiteral("EnergyFullDesign"), 50.0);
    battery.insert(QStringLiteral("ChargeCycles"), 412);
    battery.insert(QStringLiteral("TimeToFull"), qint64(3900));
    layers.upower.set(FakeUPowerClient::batteryPath, battery);
    layers.upower.set(FakeUPowerClient::acPath, FakeUPowerClient::linePower(true));
    // Started at launch in the program, so the battery is known before its tab is chosen.
    feature<PowerMonitor>().start();
    vm.setTab(NotchTab::Battery);
    ASSERT_TRUE(QTest::qWaitFor([&] { return module() && module()->opacity() == 1; }, 5000));
    settle(view);
    QQuickItem *router = ui.item("moduleRouter");
    QQuickItem *last = ui.item("timeTile");
    ASSERT_TRUE(last) << "the time estimate shows";
    const QRectF tile = last->mapRectToItem(router, QRectF(0, 0, last->width(), last->height()));
    EXPECT_GE(tile.top(), 0);
    EXPECT_LE(tile.bottom(), router->height());
    EXPECT_LE(tile.right(), router->width());
}

TEST_F(ExpandedView, CaptureMenuOpensFromTheHeaderAndTheScrimTakesTheNextClick)
{
    EXPECT_FALSE(ui.item("captureCard"));
    ui.click("captureButton");
    ASSERT_TRUE(ui.item("captureCard"));
    EXPECT_EQ(ui.item("captureRow2")->property("title").toString(), "Record Screen");

    // A click on the rail lands on the scrim and only closes the menu.
    ui.click(QStringLiteral("hub%1").arg(int(ModuleHub::Tools)));
    EXPECT_EQ(vm.tab(), NotchTab::Dashboard);
    EXPECT_FALSE(view.rootObject()->property("panel").value<QObject *>()->property("captureMenuOpen").toBool());
}

TEST_F(ExpandedView, HeaderShowsTheControlsOfTheModelsState)
{
    EXPECT_TRUE(ui.item("profilePill"));
    EXPECT_FALSE(ui.item("updateButton"));
    EXPECT_FALSE(ui.item("batteryLevel"));
    feature<UpdateChecker>().updaterFoundValidUpdate(UpdateItem{QStringLiteral("2.0"), {}});
    ASSERT_TRUE(ui.item("updateButton"));
    ui.click("updateButton");
    EXPECT_EQ(vm.tab(), NotchTab::Settings);
    EXPECT_FALSE(ui.item("profilePill"));
    EXPECT_TRUE(ui.item("settingsButton")->property("isOn").toBool());

    ui.click("keepAwakeButton");
    EXPECT_TRUE(settings.keepAwake());
}

}

namespace expandedview_tests {

// The banner reports its own row: the panel grows by it while a meeting is current.
TEST_F(ExpandedView, AMeetingBannerGrowsThePanelByItsRow)
{
    EXPECT_EQ(vm.currentOpenSize().height(), 308);
    layers.calendars
        .add(QStringLiteral("work/standup"), QStringLiteral("Standup"), time.now().addSecs(60), time.now().addSecs(900))
        .location = QStringLiteral("https://zoom.us/j/1");
    auto &meetings = feature<MeetingManager>();
    meetings.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm.bannerHeight() == 50; }, 5000));
    EXPECT_EQ(vm.currentOpenSize().height(), 358);
    EXPECT_TRUE(ui.item("meetingBannerView"));
    meetings.stop();
}

// Join on the banner closes the panel only once the link opened; where nothing opens it, the
// panel stays and the banner says why in place of the time, where the user clicked.
TEST_F(ExpandedView, AJoinThatOpensNothingKeepsThePanelAndTheBannerSaysWhy)
{
    const QString link = QStringLiteral("https://meet.google.com/abc-defg-hij");
    layers.calendars
        .add(QStringLiteral("work/standup"), QStringLiteral("Standup"), time.now().addSecs(60), time.now().addSecs(900))
        .location = link;
    auto &meetings = feature<MeetingManager>();
    meetings.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.item("meetingBannerJoin") != nullptr; }, 5000));
    EXPECT_TRUE(ui.item("meetingBannerSubtitle"));
    EXPECT_FALSE(ui.item("meetingBannerProblem"));

    layers.opener.outcome = OpenOutcome::noApplication;
    ui.click("meetingBannerJoin");
    EXPECT_EQ(layers.opener.web, QList<QUrl>{QUrl(link)});
    EXPECT_TRUE(vm.isOpen());
    QQuickItem *problem = ui.item("meetingBannerProblem");
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->property("text").toString(),
              UrlOpener::failureText(OpenOutcome::noApplication, OpenTarget::link, link));
    EXPECT_TRUE(problem->property("text").toString().contains(QStringLiteral("no web browser is set up")));
    EXPECT_FALSE(ui.item("meetingBannerSubtitle"));

    layers.opener.outcome = OpenOutcome::opened;
    ui.click("meetingBannerJoin");
    EXPECT_FALSE(vm.isOpen());
    EXPECT_FALSE(ui.item("meetingBannerProblem"));
    meetings.stop();
}

TEST_F(ExpandedView, SnappingReplacesTheWholePanelBody)
{
    ASSERT_TRUE(ui.item("panelBody"));
    vm.enterSnapMode();
    EXPECT_FALSE(ui.item("panelBody"));
    EXPECT_TRUE(ui.item("snapZones"));
    // The twelve tiles; the highlight follows the zone the controller's hit test found.
    for (SnapZone zone : SnapZones::allCases())
        ASSERT_TRUE(ui.item(QStringLiteral("snapTile%1").arg(int(zone)))) << int(zone);
    vm.setSnapHoveredZone(SnapZone::bottomRight);
    EXPECT_TRUE(ui.item(QStringLiteral("snapTile%1").arg(int(SnapZone::bottomRight)))->property("hovered").toBool());
    EXPECT_FALSE(ui.item(QStringLiteral("snapTile%1").arg(int(SnapZone::leftHalf)))->property("hovered").toBool());
    vm.setSnapHoveredZone(std::nullopt);
    EXPECT_FALSE(ui.item(QStringLiteral("snapTile%1").arg(int(SnapZone::bottomRight)))->property("hovered").toBool());
    vm.exitSnapMode();
    EXPECT_TRUE(ui.item("panelBody"));
}

}

namespace expandedview_tests {

TEST_F(ExpandedView, HelpTextIsBuiltOnlyWhenShown)
{
    auto *help = view.rootObject()->findChild<QQuickItem *>("settingsHelp");
    ASSERT_TRUE(help);
    EXPECT_FALSE(help->property("item").value<QObject *>());
    help->setProperty("shown", true);
    EXPECT_TRUE(help->property("item").value<QObject *>());
    help->setProperty("shown", false);
}

}

namespace expandedview_tests {

// One help text at a time, the panel's own: the rail's buttons have the rail's capsule only,
// and a header button's help text is a dark capsule inside the panel.
TEST_F(ExpandedView, HoveringARailOrHeaderButtonShowsOneHelpTextInsideThePanel)
{
    HoverBus bus;
    settle(view);
    followBus(view.rootObject(), bus);
    // A control's own help texts: tool tips made below it (a HelpText builds one when shown).
    const auto shownTips = [&](QQuickItem *control) {
        QList<QObject *> tips;
        for (QObject *o : control->findChildren<QObject *>())
            if (o->inherits("QQuickToolTip") && o->property("shown").toBool())
                tips << o;
        return tips;
    };
    const auto hover = [&](QQuickItem *target) {
        settle(view);
        bus.send(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)));
    };

    QQuickItem *hub = ui.item(QStringLiteral("hub%1").arg(int(ModuleHub::Files)));
    ASSERT_TRUE(hub);
    hover(hub);
    EXPECT_TRUE(ui.item("railTooltip"));
    EXPECT_TRUE(shownTips(hub).isEmpty()) << "a second tooltip beside the rail's";

    QQuickItem *capture = ui.item("captureButton");
    ASSERT_TRUE(capture);
    hover(capture);
    EXPECT_FALSE(ui.item("railTooltip"));
    const QList<QObject *> tips = shownTips(capture);
    ASSERT_EQ(tips.size(), 1);
    // Shown at once rather than after the pointer's rest, so it is placed as it opens.
    tips.first()->setProperty("delay", 0);
    tips.first()->setProperty("shown", false);
    tips.first()->setProperty("shown", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips.first()->property("opened").toBool(); }, 5000));
    QObject *tip = tips.first();
    auto *anchor = tip->property("parent").value<QQuickItem *>();
    ASSERT_TRUE(anchor);
    const QPointF at =
        anchor->mapToItem(view.rootObject(), QPointF(tip->property("x").toDouble(), tip->property("y").toDouble()));
    const QRectF inRoot(at,
                        QSizeF(tip->property("implicitWidth").toDouble(), tip->property("implicitHeight").toDouble()));
    EXPECT_GE(inRoot.left(), 0);
    EXPECT_LE(inRoot.right(), view.rootObject()->width());
    EXPECT_GE(inRoot.top(), 0);
    auto *capsule = tips.first()->property("background").value<QQuickItem *>();
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->objectName(), QStringLiteral("tipCapsule"));

    // Its menu opens right under it: while the menu shows, the help text does not.
    ui.click(capture);
    ASSERT_TRUE(ui.item("captureCard"));
    EXPECT_TRUE(shownTips(capture).isEmpty()) << "the help text covers the capture menu";
    EXPECT_TRUE(ui.escapeTaken());
    EXPECT_FALSE(view.rootObject()->property("panel").value<QObject *>()->property("captureMenuOpen").toBool());
    EXPECT_EQ(shownTips(capture).size(), 1) << "hovered still, with the menu closed";
    bus.send(std::nullopt);
}

}

namespace expandedview_tests {
// With the panel's window holding the keys, the module shown takes them into its focused field,
// whether it showed first or came by a tab change: typing reaches the Launcher's search field.
TEST_F(ExpandedView, TheShownModulesFocusedFieldTakesTheKeys)
{
    view.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    vm.setTab(NotchTab::Launcher);
    QQuickItem *search = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (search = ui.item("search")) != nullptr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return search->hasActiveFocus(); }, 2000)) << "after a tab change";
    for (const char key : {'x', 't', 'e'})
        QTest::keyClick(&view, key);
    EXPECT_EQ(search->property("text").toString(), "xte");
}
}

namespace expandedview_tests {
// Incubates only when the test says so, so what shows while a module is being built is known.
class HeldIncubation : public QQmlIncubationController {
public:
    // Builds everything handed over so far.
    void finish()
    {
        while (incubatingObjectCount() > 0)
            incubateFor(5);
    }
    // Builds one step at a time (an object's binding or completion) until `reached` holds or
    // nothing handed over waits, as a busy machine leaves a module half built between frames.
    bool stepUntil(const std::function<bool()> &reached)
    {
        while (!reached()) {
            if (incubatingObjectCount() == 0)
                return false;
            incubateFor(0);
        }
        return true;
    }
};

// As the program's panel does: modules are incubated across frames. The module on show stays,
// whole, until the one asked for is built, then gives way to it alone; a tab asked for before
// then is dropped unbuilt, and going back to the tab on show keeps its module. At rest one
// module exists, the last tab's.
TEST_F(ExpandedView, ASwitchKeepsOneModuleShown)
{
    ASSERT_TRUE(view.rootObject()->setProperty("incubatesModules", true));
    HeldIncubation incubation;
    view.engine()->setIncubationController(&incubation);
    const auto restore = qScopeGuard([&] { view.engine()->setIncubationController(view.incubationController()); });
    QQuickItem *router = ui.item("moduleRouter");
    const auto baseUrl = [](const QObject *module) {
        const QQmlContext *context = module ? QQmlEngine::contextForObject(module) : nullptr;
        return context ? context->baseUrl() : QUrl();
    };
    const auto shownSlot = [&] { return router->property("current").value<QQuickItem *>(); };
    struct Case {
        const char *name;
        QList<NotchTab> asked; // in one turn of the event loop
        NotchTab shownAtRest;
        bool replaced;
    };
    const Case cases[] = {
        {"one switch", {NotchTab::Converter}, NotchTab::Converter, true},
        {"rapid switches", {NotchTab::WorldClocks, NotchTab::Notes, NotchTab::Audio}, NotchTab::Audio, true},
        {"there and back", {NotchTab::Notes, NotchTab::Audio}, NotchTab::Audio, false},
    };
    for (const Case &c : cases) {
        const QPointer<QQuickItem> before = module();
        ASSERT_TRUE(before) << c.name;
        const QPointer<QQuickItem> beforeSlot = shownSlot();
        QSignalSpy changes(router, SIGNAL(moduleChanged()));
        for (NotchTab tab : c.asked)
            vm.setTab(tab);
        QCoreApplication::processEvents();

        EXPECT_EQ(module(), before.data()) << c.name << ": the shown module stays while the next is built";
        EXPECT_EQ(beforeSlot->opacity(), 1) << c.name;
        // The view's file may still be loading; each turn builds what has been handed over.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                incubation.finish();
                return !router->property("incoming").value<QObject *>();
            },
            5000))
            << c.name;
        const QUrl wanted = panel()->moduleUrl(int(c.shownAtRest));
        ASSERT_TRUE(QTest::qWaitFor([&] { return baseUrl(module()) == wanted && shownSlot()->opacity() == 1; }, 5000))
            << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return router->childItems().size() == 1; }, 5000))
            << c.name << ": the replaced and the dropped modules go";
        EXPECT_EQ(changes.size(), c.replaced ? 1 : 0) << c.name << ": the old module gives way to the last asked alone";
        EXPECT_EQ(before.isNull(), c.replaced) << c.name;
    }
}
}

namespace expandedview_tests {
// The end-to-end scripts click a field only once the hooks call it clickable: while its module
// is built beside the one on show, and while it enters, the field is in the scene, visible, but
// takes no click where the scene shows it yet.
TEST_F(ExpandedView, AFieldIsClickableOnlyOnceItsModuleIsInItsPlace)
{
    ASSERT_TRUE(view.rootObject()->setProperty("incubatesModules", true));
    HeldIncubation incubation;
    view.engine()->setIncubationController(&incubation);
    const auto restore = qScopeGuard([&] { view.engine()->setIncubationController(view.incubationController()); });
    QQuickItem *router = ui.item("moduleRouter");
    const auto slot = [&](const char *which) { return router->property(which).value<QQuickItem *>(); };
    const auto clickable = [&] { return TestHooks::clickable(view.contentItem(), QStringLiteral("noteField")); };
    EXPECT_EQ(clickable().why.toStdString(), "none");

    vm.setTab(NotchTab::Notes);
    // The view's file may still be loading; each turn builds a step of what has been handed over.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return incubation.stepUntil([&] { return ui.item("noteField") != nullptr; }); }, 5000))
        << "the field is made while its module is built";
    ASSERT_TRUE(slot("incoming")) << "still being built";
    EXPECT_FALSE(clickable().centre) << "built beside the module on show";
    EXPECT_EQ(clickable().why.toStdString(), "its module is not in its place");

    incubation.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slot("incoming"); }, 5000));
    QQuickItem *entering = slot("current");
    ASSERT_TRUE(entering);
    ASSERT_LT(entering->opacity(), 1) << "the switch moves";
    EXPECT_FALSE(clickable().centre) << "while it enters";

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return entering->opacity() == 1 && entering->property("sink").toReal() == 0; }, 5000));
    const TestHooks::Clickable found = clickable();
    ASSERT_TRUE(found.centre) << found.why.toStdString();
    QQuickItem *field = ui.item("noteField");
    EXPECT_EQ(*found.centre, field->mapToScene(QPointF(field->width() / 2, field->height() / 2)));
    EXPECT_EQ(entering->opacity(), 1);

    // Moved out of what its host shows (a row scrolled out of its list), no click reaches it.
    router->setClip(true);
    entering->setY(entering->y() + 2 * router->height());
    EXPECT_EQ(clickable().why.toStdString(), "out of sight");
    entering->setY(entering->y() - 2 * router->height());
    router->setClip(false);
    ASSERT_TRUE(clickable().centre);

    field->setEnabled(false);
    EXPECT_EQ(clickable().why.toStdString(), "disabled");
}
}

namespace expandedview_tests {
// The items under `root` a left click can land on (a mouse area, a text field), shown and sized.
QList<QQuickItem *> clickTakers(QQuickItem *root)
{
    QList<QQuickItem *> takers;
    if (!root || !root->isVisible())
        return takers;
    if ((root->acceptedMouseButtons() & Qt::LeftButton) && root->width() > 0 && root->height() > 0)
        takers.append(root);
    for (QQuickItem *child : root->childItems())
        takers += clickTakers(child);
    return takers;
}

QList<HoverRegion *> hoverRegions(QQuickItem *root)
{
    QList<HoverRegion *> regions;
    for (HoverRegion *region : root->findChildren<HoverRegion *>())
        if (region->isVisible() && region->width() > 0 && region->height() > 0)
            regions.append(region);
    return regions;
}

// Every item a press was sent to, in order.
class PressWatch : public QObject {
public:
    PressWatch() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            if (auto *item = qobject_cast<QQuickItem *>(receiver))
                reached.append(item);
        return false;
    }
    QList<QPointer<QQuickItem>> reached;
};

// While the module asked for is still being built, what shows is the old tab whole: its header,
// its tab bar and its module at its own size (the panel's height with it), with only the marks
// of the rail and the tab bar on the tab asked for; the half-built module takes neither a click
// nor the hover of a point it covers. Once it is built, all is the new tab's.
TEST_F(ExpandedView, UntilTheAskedModuleIsBuiltTheOldTabShowsWholeAndTakesTheInput)
{
    ASSERT_TRUE(view.rootObject()->setProperty("incubatesModules", true));
    HoverBus bus;
    EXPECT_TRUE(view.rootObject()->setProperty("hoverBus", QVariant::fromValue<QObject *>(&bus)))
        << "the view hands its modules the panel's hover";
    HeldIncubation incubation;
    view.engine()->setIncubationController(&incubation);
    const auto restore = qScopeGuard([&] { view.engine()->setIncubationController(view.incubationController()); });
    QQuickItem *router = ui.item("moduleRouter");
    const auto slot = [&](const char *which) { return router->property(which).value<QQuickItem *>(); };
    const auto title = [&] { return ui.item("moduleTitle")->property("text").toString(); };
    const auto area = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const auto showTab = [&](NotchTab tab) {
        vm.setTab(tab);
        return QTest::qWaitFor(
            [&] {
                incubation.finish();
                QQuickItem *shown = slot("current");
                return !slot("incoming") && shown && shown->property("tab").toInt() == int(tab)
                       && shown->opacity() == 1;
            },
            5000);
    };
    struct Case {
        const char *name;
        NotchTab from;
        NotchTab to;
        double extraHeight; // what the old module asked for
        bool click; // on a control of the old module the new one covers
    };
    const Case cases[] = {
        {"Tools to Home", NotchTab::Translation, NotchTab::Dashboard, 0, true},
        {"Home to Plan", NotchTab::Dashboard, NotchTab::Notes, 0, false},
        {"Media grown to Plan", NotchTab::NowPlaying, NotchTab::Calendar, 24, false},
        {"within Tools", NotchTab::WorldClocks, NotchTab::Converter, 0, false},
    };
    int hoveredAfter = 0;
    for (const Case &c : cases) {
        ASSERT_TRUE(showTab(c.from)) << c.name;
        vm.setModuleExtraHeight(c.extraHeight);
        ui.settle();
        QQuickItem *old = slot("current");
        const QRectF oldArea = area(router);
        const double oldHeight = view.rootObject()->height();
        const bool oldBar = ui.item("tabBar") != nullptr;
        ASSERT_EQ(title(), Tabs::moduleLabel(c.from)) << c.name;

        vm.setTab(c.to);
        // Half built: where the case clicks, until it covers a control of the old module.
        std::optional<QPointF> target;
        const auto covers = [&] {
            QQuickItem *incoming = slot("incoming");
            if (!c.click) {
                // Its module's items are in the slot's loader, the loader's item not set yet.
                QQuickItem *loader = incoming ? incoming->childItems().value(0) : nullptr;
                return loader && !loader->childItems().isEmpty() && !incoming->property("module").value<QObject *>();
            }
            for (QQuickItem *taker : clickTakers(incoming)) {
                // Where a click can reach it: no clipping item above cuts it away.
                const QPointF centre = shownRect(taker).center();
                if (!shownRect(taker).contains(centre) || !oldArea.contains(centre))
                    continue;
                for (QQuickItem *under : clickTakers(old))
                    if (shownRect(under).contains(centre))
                        return (target = centre).has_value();
            }
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return incubation.stepUntil(covers) || !slot("incoming"); }, 5000));
        ASSERT_TRUE(slot("incoming")) << c.name << ": built in one step";
        ui.settle();

        EXPECT_EQ(title(), Tabs::moduleLabel(c.from)) << c.name << ": the header stays the old tab's";
        EXPECT_EQ(area(router), oldArea) << c.name << ": the module's area stays the old tab's";
        EXPECT_EQ(area(old).size(), oldArea.size()) << c.name;
        EXPECT_EQ(view.rootObject()->height(), oldHeight) << c.name << ": the panel keeps the old module's height";
        EXPECT_EQ(ui.item("tabBar") != nullptr, oldBar) << c.name << ": the tab bar stays the old hub's";
        EXPECT_EQ(vm.property("shownTab").toInt(), int(c.from)) << c.name;
        const QSizeF built = area(slot("incoming")).size();
        if (target) {
            PressWatch presses;
            QTest::mouseClick(&view, Qt::LeftButton, {}, target->toPoint());
            QQuickItem *incoming = slot("incoming");
            ASSERT_TRUE(incoming) << c.name;
            bool toOld = false;
            for (const QPointer<QQuickItem> &item : std::as_const(presses.reached)) {
                EXPECT_FALSE(item && incoming->isAncestorOf(item))
                    << c.name << ": the half-built module took the click in " << item->metaObject()->className();
                toOld = toOld || (item && old->isAncestorOf(item));
            }
            EXPECT_TRUE(toOld) << c.name << ": the click reaches the module on show";
            bus.send(*target);
            for (HoverRegion *region : incoming->findChildren<HoverRegion *>())
                EXPECT_FALSE(region->hovered()) << c.name << ": the half-built module is hovered";
            bus.send(std::nullopt);
        }

        const ModuleHub hub = Tabs::containing(c.to);
        QQuickItem *hubButton = ui.item(QStringLiteral("hub%1").arg(int(hub)));
        ASSERT_TRUE(hubButton) << c.name;
        EXPECT_TRUE(hubButton->property("isSelected").toBool()) << c.name << ": the rail marks the hub asked for";
        if (oldBar) {
            const NotchTab marked = Tabs::containing(c.from) == hub ? c.to : c.from;
            QQuickItem *cell = ui.item(QStringLiteral("tab%1").arg(int(marked)));
            ASSERT_TRUE(cell) << c.name << ": the old tab bar is gone";
            EXPECT_TRUE(cell->property("selected").toBool()) << c.name;
        }

        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                incubation.finish();
                QQuickItem *shown = slot("current");
                return !slot("incoming") && shown && shown->property("tab").toInt() == int(c.to)
                       && shown->opacity() == 1;
            },
            5000))
            << c.name;
        ui.settle();
        EXPECT_EQ(title(), Tabs::moduleLabel(c.to)) << c.name;
        EXPECT_EQ(vm.property("shownTab").toInt(), int(c.to)) << c.name;
        EXPECT_EQ(view.rootObject()->height(), 308) << c.name;
        EXPECT_EQ(ui.item("tabBar") != nullptr, Tabs::modules(hub).size() >= 2) << c.name;
        EXPECT_EQ(area(slot("current")).size(), area(router).size()) << c.name;
        EXPECT_EQ(built, area(router).size()) << c.name << ": the new module was built at its own size";
        // The module shown follows the panel's hover.
        const QList<HoverRegion *> regions = hoverRegions(slot("current"));
        if (!regions.isEmpty()) {
            HoverRegion *region = regions.first();
            bus.send(region->mapToScene(QPointF(region->width() / 2, region->height() / 2)));
            EXPECT_TRUE(region->hovered()) << c.name;
            bus.send(std::nullopt);
            ++hoveredAfter;
        }
    }
    EXPECT_GT(hoveredAfter, 0) << "no module shown had a hover region to try";
}
}

namespace expandedview_tests {
// Where `item` is laid out in `panel` (what it draws offset aside).
QRectF placeIn(QQuickItem *item, QQuickItem *panel)
{
    return item->parentItem()->mapRectToItem(panel, QRectF(item->position(), item->size()));
}

// Lays out now what would wait for the next frame (a column places its children when polished).
void polishAll(QQuickItem *item)
{
    item->ensurePolished();
    for (QQuickItem *child : item->childItems())
        polishAll(child);
}

// At a switch the leaving module fades where it was, at its own size: the next tab's bar (or its
// lack) and the panel's new height belong to the module coming in. Checked as the swap happens,
// once the panel is laid out anew, and at every frame and step of the fade to its end.
TEST_F(ExpandedView, ALeavingModuleKeepsItsPlaceWhileItFades)
{
    QQuickItem *router = ui.item("moduleRouter");
    QQuickItem *panelItem = view.rootObject();
    const auto shownSlot = [&] { return router->property("current").value<QQuickItem *>(); };
    struct Case {
        const char *name;
        NotchTab from;
        NotchTab to;
        double extraHeight; // what the leaving module asked for
    };
    const Case cases[] = {
        {"Notes to Home", NotchTab::Notes, NotchTab::Dashboard, 0},
        {"Home to Plan", NotchTab::Dashboard, NotchTab::Calendar, 0},
        {"Media grown to Tools", NotchTab::NowPlaying, NotchTab::Converter, 24},
    };
    for (const Case &c : cases) {
        vm.setTab(c.from);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return router->childItems().size() == 1 && shownSlot()->property("tab").toInt() == int(c.from)
                       && shownSlot()->opacity() == 1;
            },
            5000))
            << c.name;
        vm.setModuleExtraHeight(c.extraHeight);
        ui.settle();
        const QPointer<QQuickItem> leaving = shownSlot();
        const QRectF before = placeIn(leaving, panelItem);
        const QRectF routerBefore = placeIn(router, panelItem);
        QList<QRectF> places;
        double faintest = 1;
        const auto look = [&] {
            if (!leaving)
                return;
            places.append(placeIn(leaving, panelItem));
            faintest = std::min(faintest, leaving->opacity());
        };
        QObject watcher;
        QObject::connect(leaving, &QQuickItem::opacityChanged, &watcher, look);
        QObject::connect(&view, &QQuickWindow::afterAnimating, &watcher, look);

        vm.setTab(c.to);
        ASSERT_TRUE(leaving) << c.name << ": it fades before it goes";
        ASSERT_NE(shownSlot(), leaving.data()) << c.name << ": swapped at once";
        look();
        polishAll(panelItem);
        look();
        EXPECT_NE(placeIn(router, panelItem), routerBefore) << c.name << ": the next tab's module area is the same";
        ASSERT_TRUE(QTest::qWaitFor([&] { return leaving.isNull(); }, 5000)) << c.name;
        EXPECT_EQ(faintest, 0) << c.name << ": the fade was not seen to its end";
        for (const QRectF &place : std::as_const(places))
            ASSERT_EQ(place, before) << c.name;
    }
}
}

namespace expandedview_tests {
// A module's help text keeps off the panel's own controls and what a view keeps in sight: the
// shelf's Record, the clipboard's armed Clear and the agents' Off switch cover no tab of the
// bar, no button of the rail and not the agents' badge.
TEST_F(ExpandedView, AModulesHelpTextCoversNoTabRailButtonOrBadge)
{
    auto &clipboard = feature<ClipboardManager>();
    clipboard.start();
    layers.clipboard.offer({{QStringLiteral("text/plain;charset=utf-8"), QByteArray("copied")}},
                           QStringLiteral("copied"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            time.advance(0);
            QThreadPool::globalInstance()->waitForDone();
            return !clipboard.hasPendingWork() && !clipboard.items().isEmpty();
        },
        5000));
    const AgentFiles agentFiles{layers.paths.home, layers.paths.support};
    QDir().mkpath(agentFiles.approvals());
    AgentTestFiles::write(agentFiles.approvals() + QStringLiteral("/pending-p1.json"),
                          R"({"tool_use_id":"p1","tool_name":"Bash","tool_input":{"command":"ls"}})", time.now());
    QDir().mkpath(agentFiles.projectsDir());
    auto &agents = feature<AgentMonitor>();
    agents.start();
    agents.setApprovals(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            time.advance(0);
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            return agents.approvalsInstalled() && !agents.pending().isEmpty();
        },
        5000));

    QQuickItem *router = ui.item("moduleRouter");
    struct Case {
        const char *name;
        NotchTab tab;
        const char *control;
        bool armed;
    };
    const Case cases[] = {
        {"Record", NotchTab::Shelf, "recordPill", false},
        {"Clear, armed", NotchTab::Clipboard, "clearHistory", true},
        {"Off", NotchTab::AICoding, "approvalsSwitch", false},
    };
    for (const Case &c : cases) {
        vm.setTab(c.tab);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto *shown = router->property("current").value<QQuickItem *>();
                return router->childItems().size() == 1 && shown->property("tab").toInt() == int(c.tab)
                       && shown->opacity() == 1;
            },
            5000))
            << c.name;
        ui.settle();
        QQuickItem *control = ui.item(c.control);
        ASSERT_TRUE(control) << c.name;
        // The agents' switch says Off once the monitor has looked at the hooks again.
        if (c.tab == NotchTab::AICoding) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    time.advance(0);
                    QThreadPool::globalInstance()->waitForDone();
                    QCoreApplication::processEvents();
                    return control->property("text").toString() == QStringLiteral("Off");
                },
                5000))
                << control->property("text").toString().toStdString();
        }
        if (c.armed)
            QMetaObject::invokeMethod(control, "click");
        // As the pointer resting on it: a HelpText builds its tool tip when shown.
        for (QObject *help : control->findChildren<QObject *>())
            if (help->inherits("QQuickLoader") && help->metaObject()->indexOfProperty("shown") >= 0)
                help->setProperty("shown", true);
        const QList<ToolTipText *> texts = control->findChildren<ToolTipText *>();
        ASSERT_EQ(texts.size(), 1) << c.name;
        texts.first()->setShown(true);
        QObject *tip = texts.first()->popup();
        ASSERT_TRUE(tip) << c.name;
        tip->setProperty("delay", 0);
        tip->setProperty("shown", false);
        tip->setProperty("shown", true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 5000)) << c.name;
        auto *anchor = tip->property("parent").value<QQuickItem *>();
        const QRectF shown = anchor->mapRectToItem(
            view.rootObject(), QRectF(tip->property("x").toDouble(), tip->property("y").toDouble(),
                                      tip->property("width").toDouble(), tip->property("height").toDouble()));

        QStringList kept;
        for (int tab = 0; tab < int(Tabs::allCases().size()); ++tab)
            kept << QStringLiteral("tab%1").arg(tab);
        for (ModuleHub hub : Tabs::allHubs())
            kept << QStringLiteral("hub%1").arg(int(hub));
        kept << QStringLiteral("statusBadge");
        int seen = 0;
        for (const QString &name : std::as_const(kept)) {
            QQuickItem *other = ui.item(name);
            if (!other || !other->isVisible())
                continue;
            ++seen;
            const QRectF rect = other->mapRectToItem(view.rootObject(), QRectF(0, 0, other->width(), other->height()));
            EXPECT_FALSE(shown.intersects(rect)) << c.name << "'s help text covers " << name.toStdString();
        }
        EXPECT_GE(seen, 10) << c.name << ": the tab bar and the rail";
        if (c.tab == NotchTab::AICoding) {
            EXPECT_TRUE(ui.item("statusBadge")) << "the badge shows";
        }
        texts.first()->setShown(false);
    }
}
}

namespace expandedview_tests {
// The rail's tooltip names the hub under the pointer, beside that hub's button, off the controls
// of the module shown: after a click on the hub it is placed against the module that came, not
// the one that left (Plan's tip lay over the meetings' Add, Settings' over Quit Halyn).
TEST_F(ExpandedView, RailTipBesideItsButtonOffTheShownModule)
{
    HoverBus bus;
    QQuickItem *router = ui.item("moduleRouter");
    const auto shownSettled = [&](NotchTab tab) {
        return QTest::qWaitFor(
            [&] {
                auto *shown = router->property("current").value<QQuickItem *>();
                return router->childItems().size() == 1 && shown && shown->property("tab").toInt() == int(tab)
                       && shown->opacity() == 1 && !router->property("switching").toBool();
            },
            5000);
    };
    const auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    struct Case {
        const char *name;
        NotchTab from;
        ModuleHub hub;
        bool clicked;
        NotchTab shows;
        QStringList controls; // of the module shown, each in sight
    };
    const Case cases[] = {
        {"Home, then Plan", NotchTab::Dashboard, ModuleHub::Plan, true, NotchTab::Calendar, {"composerButton"}},
        {"Todo, then Settings", NotchTab::Todo, ModuleHub::Settings, true, NotchTab::Settings, {"quitButton"}},
        {"Settings on Todo", NotchTab::Todo, ModuleHub::Settings, false, NotchTab::Todo, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bus.send(std::nullopt);
        vm.setTab(c.from);
        ASSERT_TRUE(shownSettled(c.from));
        ui.settle();
        followBus(view.rootObject(), bus);
        QQuickItem *button = ui.item(QStringLiteral("hub%1").arg(int(c.hub)));
        ASSERT_TRUE(button);
        bus.send(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)));
        // Placed, it shows.
        const auto shownTip = [&] {
            QQuickItem *tip = nullptr;
            return QTest::qWaitFor([&] { return (tip = ui.item("railTooltip")) != nullptr; }, 5000) ? tip : nullptr;
        };
        ASSERT_TRUE(shownTip());
        if (c.clicked)
            ui.click(button);
        ASSERT_TRUE(shownSettled(c.shows));
        QQuickItem *tip = shownTip();
        ASSERT_TRUE(tip) << "no tooltip while the pointer rests on the button";
        const QRectF at = sceneRect(tip);
        // A hovered button grows a little as it is drawn.
        const QRectF beside = sceneRect(button);
        EXPECT_NEAR(at.right(), beside.left() - 8, 1) << "not at its button's left";
        EXPECT_TRUE(at.bottom() > beside.top() && at.top() < beside.bottom())
            << "at y " << at.top() << " to " << at.bottom() << ", off its button's " << beside.top() << " to "
            << beside.bottom();
        for (const QString &name : c.controls) {
            QQuickItem *control = ui.item(name, router->property("current").value<QQuickItem *>());
            ASSERT_TRUE(control) << name.toStdString();
            EXPECT_FALSE(at.intersects(sceneRect(control))) << "over " << name.toStdString();
        }
    }
    bus.send(std::nullopt);
}
}
