/*
 * Runs the dashboard's view model against the program's own features, which sit on fake platform
 * layers. The model joins the stored layout with the catalogue of registered tiles, publishes the
 * row and the picker's options as list models, and sends each edit back to the layout store. A
 * click on a tile changes the tab of the notch's view model. The mode decides which of these
 * actions have an effect, and the shown flag decides whether the services behind the tiles are
 * watched. One test checks the catalogue by itself, since its ids are what stored layouts refer
 * to.
 */
#include "DashboardViewModel.h"

#include "CatalogFeatures.h"
#include "FakeMouseButtons.h"
#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "RemindersStore.h"
#include "SystemMonitor.h"
#include "Views.h"
#include "WeatherService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using List = DashboardLayoutStore::TileList;
using Mode = DashboardViewModel::Mode;

// Every appearance here reads the GSettings memory backend, never the machine's desktop.
class MemorySettings : public testing::Environment {
public:
    // The variable has to be set before the first GSettings object is made, because GIO chooses
    // its default backend once per process.
    void SetUp() override { qputenv("GSETTINGS_BACKEND", "memory"); }
};
// Registering in a static initialiser puts the environment in place before the tests start.
// GoogleTest owns and deletes the object; the variable exists only to allow the call at namespace
// scope.
const auto *const memorySettings = testing::AddGlobalTestEnvironment(new MemorySettings);

// The board as DashboardView makes it, over the program's features on fake layers.
struct Board {
    // Over `folder`, a second board is the program's next start.
    explicit Board(const CatalogFeatures::Adjust &adjust = {}, const QString &folder = {})
        : features(time, adjust, folder)
    {}
    // Keep this order of members: the features need the scheduler, the view model of the notch
    // needs the scheduler and the buttons, and make() uses them all. The dashboard model comes
    // last, so it is destroyed first and can give up its watches while the services still exist.
    ManualScheduler time;
    CatalogFeatures features;
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons};
    std::unique_ptr<DashboardViewModel> model = make();

    // Sets the properties first and calls componentComplete() last, the order in which the QML
    // engine creates an element. Pass false for a board that begins hidden and so watches nothing
    // yet.
    std::unique_ptr<DashboardViewModel> make(bool shown = true)
    {
        auto made = std::make_unique<DashboardViewModel>();
        made->setVm(&vm);
        made->setLayout(&features.get<DashboardLayoutStore>());
        made->setHomeTiles(&features.get<HomeTiles>());
        made->setShown(shown);
        made->componentComplete();
        return made;
    }
    DashboardLayoutStore &layout() { return features.get<DashboardLayoutStore>(); }
    void setProfile(const QString &profile)
    {
        // Switches through the preference and not through the model, so the change has to travel
        // by way of the layout store's own notification.
        features.defaults.setString(QStringLiteral("dashboardProfile"), profile);
    }
    QStringList row() const
    {
        // These are the tiles on screen; stored ids without a registered tile are missing here, so
        // tests that care about them ask the layout store.
        QStringList ids;
        for (const auto &tile : model->tiles())
            ids << tile.kind;
        return ids;
    }
    QVariant role(const QString &kind, const char *name) const
    {
        // Reads a role by name through the list model, as a QML delegate does. The kind must be on
        // the row, since indexOf gives -1 for others.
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
    // The steps share one board, so each starts in the mode the last one left. Adding a tile goes
    // back to edit mode, while Done leaves it altogether, even from the picker. The added clock is
    // the fifth tile, so the later steps also show that the picker opens on a full row.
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
    // The clock was added once, and neither Done nor hiding undoes an edit.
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

    // The same drag, but with the picker open and the mode ended by hiding. Only the button clears
    // the dragged id; here it stays set, and the dimming follows it.
    m.toggleEditing();
    m.beginDrag("system");
    m.openPicker();
    m.setShown(false);
    EXPECT_FALSE(m.editing());
    EXPECT_FALSE(m.picking());
    EXPECT_EQ(m.dragging(), "system");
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
    // Fourteen registered tiles less the four on the row leave ten. The clock comes first because
    // the two ahead of it in the catalogue, nowPlaying and weather, are already on the row.
    EXPECT_EQ(m.optionsModel()->count(), 10);
    EXPECT_EQ(m.optionsModel()->keyAt(0), "clock");
    EXPECT_EQ(m.optionsModel()->get(0).value("title"), "Clock");
    EXPECT_EQ(m.pickerMessage(), "");

    m.openPicker();
    m.add("clipboard");
    // An empty catalogue is enough for a profile with a stored list, because the catalogue is used
    // only for the last fallback.
    EXPECT_EQ(b.layout().widgets("Quick", {}), (List{"nowPlaying", "weather", "system", "toggles", "clipboard"}));
    EXPECT_FALSE(m.canAddMore());
    EXPECT_FALSE(m.showsAddTile());
    // Nine tiles are still off the row, but a full row offers none of them.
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
    // Calling the move directly must do nothing at the ends too, not just show a disabled button.
    m.moveLeft("nowPlaying");
    m.moveRight("toggles");
    EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "system", "toggles"}));
    // The first move gives weather, nowPlaying, system, toggles; the second then carries toggles
    // past system.
    m.moveRight("nowPlaying");
    m.moveLeft("toggles");
    EXPECT_EQ(b.row(), QStringList({"weather", "nowPlaying", "toggles", "system"}));

    // A lone tile is both first and last. The edit is made on the store, so this also checks that
    // the roles follow changes the model did not make.
    b.layout().set({"notes"}, "Quick");
    EXPECT_FALSE(b.role("notes", "canMoveLeft").toBool());
    EXPECT_FALSE(b.role("notes", "canMoveRight").toBool());
}

TEST(DashboardViewModel, ResetStoresTheProfilesDefaultsOrNothing)
{
    Board b;
    DashboardViewModel &m = *b.model;
    b.setProfile("Work");
    b.layout().set({"notes"}, "Work");
    m.toggleEditing();
    m.reset();
    EXPECT_EQ(b.row(), QStringList({"agenda", "pomodoro", "system", "toggles"}));

    b.setProfile("Side Project");
    // Nothing is stored for this profile, so it shows the first four tiles of the catalogue.
    EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "clock", "system"}));
    m.reset();
    EXPECT_EQ(b.row(), QStringList());
    // Tells a stored empty list from no list: if reset had only removed the entry, the lookup
    // would fall back to the catalogue given here and return "clock".
    EXPECT_EQ(b.layout().widgets("Side Project", {"clock"}), List{});
}

// The dragged tile takes each tile's place as it passes over; the drop only ends the drag.
TEST(DashboardViewModel, DraggingTheFirstOfFourOverTheThirdRearrangesBeforeTheDrop)
{
    Board b;
    DashboardViewModel &m = *b.model;
    m.toggleEditing();
    m.beginDrag("nowPlaying");
    // Passing over its own place leaves the row alone.
    m.dragEntered("nowPlaying");
    EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "system", "toggles"}));
    // The tile takes the index of the one it entered, 2. Taken out, it leaves weather, system,
    // toggles; inserted at 2, it lands behind system.
    m.dragEntered("system");
    EXPECT_EQ(b.row(), QStringList({"weather", "system", "nowPlaying", "toggles"}));
    // The new order is stored during the drag, so the drop has nothing left to save.
    EXPECT_EQ(b.layout().widgets("Quick", {}), (List{"weather", "system", "nowPlaying", "toggles"}));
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
    // Fills the other profile up to the limit while the board still shows Quick, whose four tiles
    // leave room. The switch then changes the picker's content without closing it.
    b.layout().set({"clock", "notes", "todos", "battery", "devices"}, "Work");
    m.toggleEditing();
    m.openPicker();
    EXPECT_EQ(m.pickerMessage(), "");
    b.setProfile("Work");
    EXPECT_TRUE(m.picking());
    EXPECT_EQ(m.pickerMessage(), "Dashboard is full. Remove a tile to add another.");
    EXPECT_EQ(m.optionsModel()->count(), 0);
    EXPECT_EQ(b.row(), QStringList({"clock", "notes", "todos", "battery", "devices"}));
}

// The program's catalog registers every feature's tile under the id layouts store (these ids are
// in users' preferences, so they never change), in the picker's order, with its title, glyph,
// module and whether its body has controls of its own.
TEST(HomeTiles, TheCatalogRegistersEveryTileUnderItsStoredIdInPickerOrder)
{
    ManualScheduler time;
    CatalogFeatures features(time);
    const HomeTiles &tiles = features.get<HomeTiles>();

    using T = NotchTab;
    struct Row {
        const char *id;
        std::optional<T> opens;
        const char *title;
        bool hasControls;
    };
    // Several tiles may open the same module, as weather and system do, and the quick toggles open
    // none.
    const Row table[] = {
        {"nowPlaying", T::NowPlaying, "Now Playing", false},
        {"weather", T::System, "Weather", false},
        {"clock", T::WorldClocks, "Clock", false},
        {"system", T::System, "System", false},
        {"toggles", std::nullopt, "Quick Toggles", true},
        {"agenda", T::Calendar, "Up Next", false},
        {"pomodoro", T::Pomodoro, "Pomodoro", false},
        {"devices", T::Bluetooth, "Devices", false},
        {"battery", T::Battery, "Battery", false},
        {"worldClock", T::WorldClocks, "World Clocks", false},
        {"screenTime", T::ScreenTime, "Screen Time", false},
        {"todos", T::Todo, "Tasks", false},
        {"notes", T::Notes, "Notes", false},
        {"clipboard", T::Clipboard, "Clipboard", true},
    };
    QStringList ids;
    for (const Row &r : table)
        ids << QString::fromLatin1(r.id);
    // Comparing the whole list checks order and number at once, so a newly registered tile also
    // needs a row in the table, at its place in the picker.
    EXPECT_EQ(tiles.ids(), ids) << "the fourteen, in picker order";
    for (const Row &r : table) {
        const HomeTile *tile = tiles.find(r.id);
        ASSERT_TRUE(tile) << r.id;
        EXPECT_EQ(tile->opens, r.opens) << r.id;
        EXPECT_EQ(tile->titleText(), r.title) << r.id;
        EXPECT_EQ(tile->hasControls, r.hasControls) << r.id;
        EXPECT_EQ(tiles.hasControls(r.id), r.hasControls) << r.id;
        EXPECT_FALSE(tile->glyph.isEmpty()) << r.id;
        EXPECT_TRUE(tile->body.isValid()) << r.id;
        EXPECT_EQ(tiles.body(r.id), tile->body) << r.id;
    }
    EXPECT_EQ(tiles.find("worldClock")->glyph, tiles.find("clock")->glyph);
    // A glyph is a list of SVG path strings; this one and the next have a single path.
    EXPECT_EQ(tiles.find("devices")->glyph, QStringList({"M7 7l10 10-5 5V2l5 5L7 17"}));
    EXPECT_EQ(tiles.find("notes")->glyph, QStringList({"M3 4h18v12a2 2 0 0 1-2 2h-9l-6 4z"}));
    // What the board watches while shown: the system tile's monitor and the weather tile's service.
    EXPECT_EQ(tiles.find("system")->watch, static_cast<Watchable *>(&features.get<SystemMonitor>()));
    EXPECT_EQ(tiles.find("weather")->watch, static_cast<Watchable *>(&features.get<WeatherService>()));
    // A failed lookup is an ordinary answer: an empty URL, a null pointer or false, depending on
    // the question.
    EXPECT_EQ(tiles.body("NowPlaying"), QUrl()) << "ids match exactly";
    EXPECT_EQ(tiles.find(""), nullptr);
    EXPECT_FALSE(tiles.hasControls("bogus"));
}

namespace {
// A model a fake tile samples: counts its watchers.
struct FakeWatched : Watchable {
    int watchers = 0;
    WatchToken watch() override
    {
        // The token runs its callback when the watch ends, so the count equals the watches still
        // held. The callback uses this object, which therefore has to outlive the tokens.
        ++watchers;
        return WatchToken([this] { --watchers; });
    }
};
}

// A catalog of one fake tile: the board shows that tile as its feature declared it and nothing
// of a feature that registered none, while the stored layout keeps every id.
TEST(DashboardViewModel, ShowsExactlyTheTilesTheCatalogRegistered)
{
    Board b;
    FakeWatched sampled;
    int shown = 0;
    // The title and the module differ from those of the program's own notes tile, so a match below
    // can only come from this catalogue. The last two values are the model to watch and the
    // callback to run when the board is shown.
    HomeTiles only(
        {HomeTile{QStringLiteral("notes"), "Scratch", Lucide::pie(), NotchTab::Pomodoro,
                  Views::url(QStringLiteral("notes"), QStringLiteral("NotesTile")), &sampled, [&] { ++shown; }}});
    b.layout().set({"weather", "notes", "clock"}, "Quick");
    // Made hidden, so that neither the fake watch nor the callback has been used before the checks
    // at the end. The catalogue is then replaced on a finished model, which has to rebuild its
    // row.
    b.model = b.make(false);
    b.model->setHomeTiles(&only);
    DashboardViewModel &m = *b.model;

    EXPECT_EQ(b.row(), QStringList({"notes"}));
    EXPECT_EQ(b.role("notes", "glyph").toStringList(), Lucide::pie());
    EXPECT_TRUE(b.role("notes", "opens").toBool());
    m.activate("weather");
    EXPECT_EQ(b.vm.tab(), NotchTab::Dashboard) << "an unregistered tile opens nothing";
    m.activate("notes");
    EXPECT_EQ(b.vm.tab(), NotchTab::Pomodoro);
    m.toggleEditing();
    // Room on the row is not enough: with one visible tile out of five places, there must also be
    // something left to offer.
    EXPECT_FALSE(m.canAddMore()) << "the one registered tile is on the row";
    EXPECT_EQ(m.optionsModel()->count(), 0);
    EXPECT_EQ(b.layout().widgets("Quick", {}), (List{"weather", "notes", "clock"})) << "showing stores nothing";

    m.remove("notes");
    EXPECT_EQ(b.row(), QStringList());
    EXPECT_EQ(b.layout().widgets("Quick", {}), (List{"weather", "clock"})) << "the hidden tiles stay stored";
    EXPECT_EQ(m.optionsModel()->count(), 1);
    EXPECT_EQ(m.optionsModel()->get(0).value("title"), "Scratch");
    EXPECT_EQ(m.optionsModel()->get(0).value("glyph").toStringList(), Lucide::pie());
    m.openPicker();
    m.add("clock");
    EXPECT_EQ(b.row(), QStringList()) << "a kind no feature registered is never added";
    m.add("notes");
    EXPECT_EQ(b.row(), QStringList({"notes"}));
    // The tile was between the two hidden ones before its removal; an add does not remember that
    // and puts it at the end of the stored list.
    EXPECT_EQ(b.layout().widgets("Quick", {}), (List{"weather", "clock", "notes"}));

    // What the tile samples is watched only while the board shows, and `shown` runs each time.
    EXPECT_EQ(sampled.watchers, 0);
    EXPECT_EQ(shown, 0);
    m.setShown(true);
    EXPECT_EQ(sampled.watchers, 1);
    EXPECT_EQ(shown, 1);
    // What is watched follows the registered tiles, not the features that exist.
    EXPECT_EQ(b.features.get<SystemMonitor>().watchers(), 0) << "no system tile registered";
    m.setShown(false);
    m.setShown(true);
    EXPECT_EQ(shown, 2);
    // The model goes while it is shown, so its destructor has to give up the watch. That must
    // happen before `sampled` goes out of scope, because the token's callback changes its counter.
    b.model.reset();
    EXPECT_EQ(sampled.watchers, 0);
}

// A feature that comes later registers its tile through the catalog, and the board needs nothing
// more: the picker offers it after the others, an add stores its id, and the next start shows it
// where it was put. Where that feature is absent its id stays stored and goes through edits in
// its place, but is neither shown nor offered.
TEST(DashboardViewModel, AFifteenthRegisteredTileIsOfferedStoredAndReloaded)
{
    // Each board below opens this same folder, so it starts from what the one before saved.
    QTemporaryDir folder;
    const HomeTile colorPicker{QStringLiteral("colorPicker"), "Color Picker", Lucide::pie(), NotchTab::ColorPicker,
                               Views::url(QStringLiteral("notes"), QStringLiteral("NotesTile"))};
    // The program's catalog with one more feature's tile, registered last.
    const auto withFifteenth = [&](Board &b) {
        // The model gets a plain pointer, so the caller has to keep the returned catalogue in a
        // variable; dropping it would leave the model with a destroyed one.
        QList<HomeTile> tiles = b.features.get<HomeTiles>().all();
        tiles.append(colorPicker);
        auto made = std::make_unique<HomeTiles>(tiles);
        b.model->setHomeTiles(made.get());
        return made;
    };
    const auto storedQuick = [](Board &b) {
        // Reads the saved JSON and not the row, so ids without a registered tile can be seen too.
        const auto bytes = b.features.defaults.dataValue(DashboardLayoutStore::key).value_or(QByteArray());
        return QJsonDocument::fromJson(bytes).object().value("Quick").toArray().toVariantList();
    };
    {
        Board b({}, folder.path());
        const auto catalog = withFifteenth(b);
        DashboardViewModel &m = *b.model;
        m.toggleEditing();
        m.openPicker();
        // Fifteen registered less four on the row leave eleven, so the last registered sits at
        // index 10.
        ASSERT_EQ(m.optionsModel()->count(), 11);
        EXPECT_EQ(m.optionsModel()->keyAt(10), "colorPicker") << "after the others, in registration order";
        EXPECT_EQ(m.optionsModel()->get(10).value("title"), "Color Picker");
        m.add("colorPicker");
        // The add puts it fifth, at the end; one step left takes it past toggles.
        m.moveLeft("colorPicker");
        EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "system", "colorPicker", "toggles"}));
        EXPECT_EQ(storedQuick(b), QVariantList({"nowPlaying", "weather", "system", "colorPicker", "toggles"}));
        m.activate("colorPicker");
        EXPECT_EQ(b.vm.tab(), NotchTab::Dashboard) << "edit mode";
        m.toggleEditing();
        m.activate("colorPicker");
        EXPECT_EQ(b.vm.tab(), NotchTab::ColorPicker);
        // The next board reads the file, so the edit has to reach the disk before this one goes
        // away.
        ASSERT_TRUE(b.features.defaults.synchronize());
    }
    {
        Board b({}, folder.path());
        const auto catalog = withFifteenth(b);
        EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "system", "colorPicker", "toggles"}));
    }
    {
        // This start leaves out the extra registration, as if the feature were absent.
        Board b({}, folder.path());
        DashboardViewModel &m = *b.model;
        EXPECT_EQ(b.row(), QStringList({"nowPlaying", "weather", "system", "toggles"}));
        m.toggleEditing();
        EXPECT_EQ(m.optionsModel()->indexOf("colorPicker"), -1);
        // The move gives weather, nowPlaying, system, toggles on screen, with the hidden
        // colorPicker still stored behind system. When system is removed, the hidden id falls back
        // behind nowPlaying, the nearest tile left before it.
        m.moveRight("nowPlaying");
        m.remove("system");
        EXPECT_EQ(b.row(), QStringList({"weather", "nowPlaying", "toggles"}));
        EXPECT_EQ(storedQuick(b), QVariantList({"weather", "nowPlaying", "colorPicker", "toggles"}));
        ASSERT_TRUE(b.features.defaults.synchronize());
    }
    Board b({}, folder.path());
    const auto catalog = withFifteenth(b);
    // With the tile registered again it appears at the place its id kept through both edits,
    // without being added anew.
    EXPECT_EQ(b.row(), QStringList({"weather", "nowPlaying", "colorPicker", "toggles"}));
}

// A click opens the tile's module outside edit mode; the switches tile and edit mode do nothing.
TEST(DashboardViewModel, AClickOpensTheTilesModuleOutsideEditMode)
{
    Board b;
    DashboardViewModel &m = *b.model;
    m.activate("toggles");
    EXPECT_EQ(b.vm.tab(), NotchTab::Dashboard);
    m.activate("weather");
    EXPECT_EQ(b.vm.tab(), NotchTab::System);
    // The weather tile left the tab on System, so it is put back by hand; without this the edit
    // mode check below could not see that nothing was opened.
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
    // Showing a board that is already shown must not take a second watch, or hiding it once would
    // leave one behind.
    b.model->setShown(true);
    EXPECT_EQ(monitor.watchers(), 1);
    b.model->setShown(false);
    EXPECT_EQ(monitor.watchers(), 0);
    EXPECT_EQ(weather.watchers(), 0);
    // Losing its last watcher also stops the monitor's sampling.
    EXPECT_FALSE(monitor.isSampling());
    b.model->setShown(true);
    EXPECT_EQ(monitor.watchers(), 1);
    // The model is shown at this point, so its destruction alone has to end both watches.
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
        // The access is set through the constructor's callback, because the board is already shown
        // when the constructor returns and a later change would miss the start being checked.
        Board b([&](FakePlatformLayers &layers) { layers.reminders.access = access; });
        const auto &reminders = b.features.get<RemindersStore>();
        // Without access the state stays Unknown, which shows that opening the board did not ask
        // for it.
        EXPECT_EQ(reminders.access(), access ? RemindersStore::Access::Granted : RemindersStore::Access::Unknown)
            << access;
        EXPECT_EQ(b.features.layers.reminders.watchStarts, access ? 1 : 0);
    }
}
