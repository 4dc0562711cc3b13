#include "DashboardViewModel.h"

#include "CatalogFeatures.h"
#include "DesktopAppearance.h"
#include "FakeMouseButtons.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "QuickToggles.h"
#include "RemindersStore.h"
#include "SystemMonitor.h"
#include "WeatherService.h"

#include <QDBusConnection>
#include <QTest>
#include <gtest/gtest.h>

namespace {
using W = DashboardWidget;
using List = DashboardLayoutStore::TileList;
using Mode = DashboardViewModel::Mode;

// Every appearance here reads the GSettings memory backend, never the machine's desktop.
class MemorySettings : public testing::Environment {
public:
    void SetUp() override { qputenv("GSETTINGS_BACKEND", "memory"); }
};
const auto *const memorySettings = testing::AddGlobalTestEnvironment(new MemorySettings);

// The board as DashboardView makes it, over the program's features on fake layers.
struct Board {
    explicit Board(const CatalogFeatures::Adjust &adjust = {}) : features(time, adjust) {}
    ManualScheduler time;
    CatalogFeatures features;
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons};
    std::unique_ptr<DashboardViewModel> model = make();

    std::unique_ptr<DashboardViewModel> make(bool shown = true)
    {
        auto made = std::make_unique<DashboardViewModel>();
        made->setVm(&vm);
        made->setLayout(&features.get<DashboardLayoutStore>());
        made->setMonitor(&features.get<SystemMonitor>());
        made->setWeather(&features.get<WeatherService>());
        made->setReminders(&features.get<RemindersStore>());
        made->setToggles(&features.get<QuickToggles>());
        made->setShown(shown);
        made->componentComplete();
        return made;
    }
    DashboardLayoutStore &layout() { return features.get<DashboardLayoutStore>(); }
    void setProfile(const QString &profile)
    {
        features.defaults.setString(QStringLiteral("dashboardProfile"), profile);
    }
    QStringList row() const
    {
        QStringList ids;
        for (const auto &tile : model->tiles())
            ids << DashboardWidgets::rawValue(tile.kind);
        return ids;
    }
    QVariant role(const QString &kind, const char *name) const
    {
        const KeyedListModel *tiles = model->tilesModel();
        return tiles->get(tiles->indexOf(kind)).value(QString::fromLatin1(name));
    }
};
}

// The three modes and what moves between them.
TEST(DashboardViewModel, ModesMoveByTheEditButtonTheAddTileAndTheBackButton)
{
    Board b;
    DashboardViewModel &m = *b.model;
    struct Step {
        const char *action;
        std::function<void()> run;
        Mode mode;
    };
    const Step steps[] = {
        {"made", [] {}, Mode::Normal},
        {"add tile outside edit mode", [&] { m.openPicker(); }, Mode::Normal},
        {"Customize", [&] { m.toggleEditing(); }, Mode::Edit},
        {"add tile", [&] { m.openPicker(); }, Mode::Picking},
        {"Back", [&] { m.closePicker(); }, Mode::Edit},
        {"add tile again", [&] { m.openPicker(); }, Mode::Picking},
        {"an option", [&] { m.add("clock"); }, Mode::Edit},
        {"add tile once more", [&] { m.openPicker(); }, Mode::Picking},
        {"Done while picking", [&] { m.toggleEditing(); }, Mode::Normal},
        {"Customize shows the row", [&] { m.toggleEditing(); }, Mode::Edit},
        {"add tile before hiding", [&] { m.openPicker(); }, Mode::Picking},
        {"hidden", [&] { m.setShown(false); }, Mode::Normal},
    };
    for (const Step &s : steps) {
        s.run();
        EXPECT_EQ(m.mode(), s.mode) << s.action;
        EXPECT_EQ(m.editing(), s.mode != Mode::Normal) << s.action;
        EXPECT_EQ(m.picking(), s.mode == Mode::Picking) << s.action;
    }
    EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "system", "toggles", "clock"}));
}

// Leaving edit mode ends a drag; hiding ends edit mode and the picker but leaves the dimming.
TEST(DashboardViewModel, LeavingEditModeEndsADragAndHidingDoesNot)
{
    Board b;
    DashboardViewModel &m = *b.model;
    m.beginDrag("weather");
    EXPECT_EQ(m.dragging(), std::nullopt) << "no drag outside edit mode";
    m.toggleEditing();
    m.beginDrag("weather");
    EXPECT_EQ(m.draggingId(), "weather");
    EXPECT_TRUE(b.role("weather", "dimmed").toBool());
    m.toggleEditing();
    EXPECT_EQ(m.dragging(), std::nullopt);
    EXPECT_FALSE(b.role("weather", "dimmed").toBool());

    m.toggleEditing();
    m.beginDrag("system");
    m.openPicker();
    m.setShown(false);
    EXPECT_FALSE(m.editing());
    EXPECT_FALSE(m.picking());
    EXPECT_EQ(m.dragging(), W::System);
    EXPECT_TRUE(b.role("system", "dimmed").toBool());
}

// The add tile shows in edit mode while the row has room; at five the picker says so.
TEST(DashboardViewModel, TheAddTileGoesAtFiveAndComesBackAfterARemove)
{
    Board b;
    DashboardViewModel &m = *b.model;
    EXPECT_TRUE(m.canAddMore());
    EXPECT_FALSE(m.showsAddTile()) << "outside edit mode";
    m.toggleEditing();
    EXPECT_TRUE(m.showsAddTile());
    EXPECT_EQ(m.optionsModel()->count(), 10);
    EXPECT_EQ(m.optionsModel()->keyAt(0), "clock");
    EXPECT_EQ(m.optionsModel()->get(0).value("title"), "Clock");
    EXPECT_EQ(m.pickerMessage(), "");

    m.openPicker();
    m.add("clipboard");
    EXPECT_EQ(b.layout().widgets("Quick"), (List{W::NowPlaying, W::Weather, W::System, W::Toggles, W::Clipboard}));
    EXPECT_FALSE(m.canAddMore());
    EXPECT_FALSE(m.showsAddTile());
    EXPECT_EQ(m.optionsModel()->count(), 0);
    EXPECT_EQ(m.pickerMessage(), "Dashboard is full. Remove a tile to add another.");
    m.add("notes");
    EXPECT_EQ(b.row().size(), 5) << "an add on a full row changes nothing";

    m.remove("weather");
    EXPECT_TRUE(m.showsAddTile());
    EXPECT_EQ(b.row(), QStringList({"nowPlaying", "system", "toggles", "clipboard"}));
}

TEST(DashboardViewModel, MoveButtonsAreDisabledAtTheEnds)
{
    Board b;
    DashboardViewModel &m = *b.model;
    m.toggleEditing();
    struct Case {
        const char *kind;
        bool left, right;
    };
    for (const Case &c : {Case{"nowPlaying", false, true}, Case{"weather", true, true}, Case{"toggles", true, false}}) {
        EXPECT_EQ(b.role(c.kind, "canMoveLeft").toBool(), c.left) << c.kind;
        EXPECT_EQ(b.role(c.kind, "canMoveRight").toBool(), c.right) << c.kind;
    }
    m.moveLeft("nowPlaying");
    m.moveRight("toggles");
    EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "system", "toggles"}));
    m.moveRight("nowPlaying");
    m.moveLeft("toggles");
    EXPECT_EQ(b.row(), QStringList({"weather", "nowPlaying", "toggles", "system"}));

    b.layout().set({W::Notes}, "Quick");
    EXPECT_FALSE(b.role("notes", "canMoveLeft").toBool());
    EXPECT_FALSE(b.role("notes", "canMoveRight").toBool());
}

TEST(DashboardViewModel, ResetStoresTheProfilesDefaultsOrNothing)
{
    Board b;
    DashboardViewModel &m = *b.model;
    b.setProfile("Work");
    b.layout().set({W::Notes}, "Work");
    m.toggleEditing();
    m.reset();
    EXPECT_EQ(b.row(), QStringList({"agenda", "pomodoro", "system", "toggles"}));

    b.setProfile("Side Project");
    EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "clock", "system"}));
    m.reset();
    EXPECT_EQ(b.row(), QStringList());
    EXPECT_EQ(b.layout().widgets("Side Project"), List{});
}

// The dragged tile takes each tile's place as it passes over; the drop only ends the drag.
TEST(DashboardViewModel, DraggingTheFirstOfFourOverTheThirdRearrangesBeforeTheDrop)
{
    Board b;
    DashboardViewModel &m = *b.model;
    m.toggleEditing();
    m.beginDrag("nowPlaying");
    m.dragEntered("nowPlaying");
    EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "system", "toggles"}));
    m.dragEntered("system");
    EXPECT_EQ(b.row(), QStringList({"weather", "system", "nowPlaying", "toggles"}));
    EXPECT_EQ(b.layout().widgets("Quick"), (List{W::Weather, W::System, W::NowPlaying, W::Toggles}));
    EXPECT_TRUE(b.role("nowPlaying", "dimmed").toBool());
    EXPECT_FALSE(b.role("weather", "dimmed").toBool());
    m.endDrag();
    EXPECT_EQ(b.row(), QStringList({"weather", "system", "nowPlaying", "toggles"}));
    EXPECT_FALSE(b.role("nowPlaying", "dimmed").toBool());
    m.dragEntered("toggles");
    EXPECT_EQ(b.row(), QStringList({"weather", "system", "nowPlaying", "toggles"})) << "no drag, no move";
}

TEST(DashboardViewModel, AProfileSwitchWhilePickingReadsTheNewProfilesList)
{
    Board b;
    DashboardViewModel &m = *b.model;
    b.layout().set({W::Clock, W::Notes, W::Todos, W::Battery, W::Devices}, "Work");
    m.toggleEditing();
    m.openPicker();
    EXPECT_EQ(m.pickerMessage(), "");
    b.setProfile("Work");
    EXPECT_TRUE(m.picking());
    EXPECT_EQ(m.pickerMessage(), "Dashboard is full. Remove a tile to add another.");
    EXPECT_EQ(m.optionsModel()->count(), 0);
    EXPECT_EQ(b.row(), QStringList({"clock", "notes", "todos", "battery", "devices"}));
}

TEST(DashboardViewModel, TapTableAndGlyphs)
{
    using T = NotchTab;
    const std::pair<W, std::optional<T>> table[] = {
        {W::NowPlaying, T::NowPlaying}, {W::Weather, T::Glances},       {W::Clock, T::WorldClock},
        {W::System, T::Glances},        {W::Toggles, std::nullopt},     {W::Agenda, T::Calendar},
        {W::Pomodoro, T::Timer},        {W::Devices, T::Bluetooth},     {W::Battery, T::BatteryHealth},
        {W::WorldClock, T::WorldClock}, {W::ScreenTime, T::ScreenTime}, {W::Todos, T::Todo},
        {W::Notes, T::Notes},           {W::Clipboard, T::Clipboard},
    };
    for (const auto &[kind, tab] : table) {
        EXPECT_EQ(DashboardViewModel::openTab(kind), tab) << DashboardWidgets::rawValue(kind).toStdString();
        EXPECT_FALSE(DashboardViewModel::glyph(kind).isEmpty());
    }
    EXPECT_EQ(DashboardViewModel::glyph(W::WorldClock), DashboardViewModel::glyph(W::Clock));
    EXPECT_EQ(DashboardViewModel::glyph(W::Devices), QStringList({"M7 7l10 10-5 5V2l5 5L7 17"}));
    EXPECT_EQ(DashboardViewModel::glyph(W::Notes), QStringList({"M3 4h18v12a2 2 0 0 1-2 2h-9l-6 4z"}));
}

// A click opens the tile's module outside edit mode; the switches tile and edit mode do nothing.
TEST(DashboardViewModel, AClickOpensTheTilesModuleOutsideEditMode)
{
    Board b;
    DashboardViewModel &m = *b.model;
    m.activate("toggles");
    EXPECT_EQ(b.vm.tab(), NotchTab::Dashboard);
    m.activate("weather");
    EXPECT_EQ(b.vm.tab(), NotchTab::Glances);
    b.vm.setTab(NotchTab::Dashboard);
    m.toggleEditing();
    m.activate("nowPlaying");
    EXPECT_EQ(b.vm.tab(), NotchTab::Dashboard);
    m.toggleEditing();
    m.activate("nowPlaying");
    EXPECT_EQ(b.vm.tab(), NotchTab::NowPlaying);
}

// One watch each on the monitor and the weather while shown; none once hidden or gone.
TEST(DashboardViewModel, WatchesTheMonitorAndTheWeatherOnlyWhileShown)
{
    Board b;
    auto &monitor = b.features.get<SystemMonitor>();
    auto &weather = b.features.get<WeatherService>();
    EXPECT_EQ(monitor.watchers(), 1);
    EXPECT_EQ(weather.watchers(), 1);
    b.model->setShown(true);
    EXPECT_EQ(monitor.watchers(), 1);
    b.model->setShown(false);
    EXPECT_EQ(monitor.watchers(), 0);
    EXPECT_EQ(weather.watchers(), 0);
    EXPECT_FALSE(monitor.isSampling());
    b.model->setShown(true);
    EXPECT_EQ(monitor.watchers(), 1);
    b.model.reset();
    EXPECT_EQ(monitor.watchers(), 0);
    EXPECT_EQ(weather.watchers(), 0);

    // Made hidden, nothing is watched until shown.
    b.model = b.make(false);
    EXPECT_EQ(monitor.watchers(), 0);
    b.model->setShown(true);
    EXPECT_EQ(weather.watchers(), 1);
}

// The board starts the reminders only when their folder is already usable; it never asks.
TEST(DashboardViewModel, StartsTheRemindersOnlyWithAccess)
{
    for (const bool access : {false, true}) {
        Board b([&](FakePlatformLayers &layers) { layers.reminders.access = access; });
        const auto &reminders = b.features.get<RemindersStore>();
        EXPECT_EQ(reminders.access(), access ? RemindersStore::Access::Granted : RemindersStore::Access::Unknown)
            << access;
        EXPECT_EQ(b.features.layers.reminders.watchStarts, access ? 1 : 0);
    }
}

// The switch shows the asked value at once and what the desktop holds once it answered.
TEST(DashboardViewModel, TheDarkModeSwitchAsksForTheValueAndReadsBack)
{
    Board b;
    DashboardViewModel &m = *b.model;
    auto &appearance = b.features.layers.appearance;
    ASSERT_FALSE(m.darkMode());
    m.setDarkMode(true);
    EXPECT_TRUE(m.darkMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDarkMode(); }, 5000));
    EXPECT_TRUE(m.darkMode());

    // A desktop that refuses (no such key): the switch springs back once the attempt ended.
    DesktopAppearance bare(QDBusConnection(QStringLiteral("halyn-dashboard-no-bus")), b.time,
                           QStringLiteral("org.example.no-such-schema"));
    auto &layers = b.features.layers;
    QuickToggles refusing(QuickToggles::Backends{bare, layers.levels, layers.processes, layers.desktopIcons,
                                                 layers.panes, layers.currentDesktop});
    m.setToggles(&refusing);
    EXPECT_FALSE(m.darkMode());
    QList<bool> shown;
    QObject::connect(&m, &DashboardViewModel::darkModeChanged, [&] { shown << m.darkMode(); });
    m.setDarkMode(true);
    EXPECT_EQ(shown, QList<bool>({true, false}));
    m.setToggles(&b.features.get<QuickToggles>());

    // Back to light for the next test, through the desktop: a theme change is read again.
    shown.clear();
    b.features.get<QuickToggles>().setDarkMode(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.darkMode(); }, 5000));
    b.features.get<QuickToggles>().setDarkMode(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.darkMode(); }, 5000));
    b.features.get<QuickToggles>().setDarkMode(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.darkMode(); }, 5000));
}
