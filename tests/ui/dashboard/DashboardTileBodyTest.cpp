/*
 * Shows one dashboard tile at a time in a small host window and checks what it displays, which
 * timers it keeps running and what its controls do. The program's features run on fake platform
 * layers and a manual clock, so time passes only when a test advances it. show() switches the host
 * to another kind and waits for the layout; a test then reads properties of named items or clicks
 * them. Clipboard work also passes through the thread pool and posted events, which have to be
 * drained before its result can be checked.
 */
#include "CatalogFeatures.h"
#include "ClipboardManager.h"
#include "ClockTileText.h"
#include "DesktopAppearance.h"
#include "FakeMediaBackend.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "TimerManager.h"
#include "design/FrameTicker.h"
#include "FeatureRegistry.h"
#include "Lucide.h"
#include "panel/HomeTiles.h"
#include "QuickViewHarness.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

#include <cmath>

namespace dashboardtiles_tests {

// The switches tile writes the desktop's style: keep it in memory, never the machine's.
class MemorySettings : public testing::Environment {
public:
    // GIO chooses its settings backend once per process, so the variable has to be set before
    // anything first uses it.
    void SetUp() override { qputenv("GSETTINGS_BACKEND", "memory"); }
};
// GoogleTest owns the environment and runs its SetUp before the first test. The pointer exists so
// that the registration happens while globals are initialised, before the tests start.
const auto *const memorySettings = testing::AddGlobalTestEnvironment(new MemorySettings);

// One tile body at its size on a five-tile board (a tile of 105 by 218 less its padding) in a
// window of its own, over the program's features on fake layers. The host makes the body afresh
// for each kind, as the board does.
class DashboardTileBody : public ::testing::Test {
protected:
    void SetUp() override
    {
        time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 5), QTimeZone::utc()));
        FrameTicker::setDefaultTimeSource(&time, &time);
        // The Loader stays inactive while the kind is empty, so no tile exists until the first
        // show().
        const QByteArray host = R"(
Item {
    id: host
    width: 89
    height: 198
    property string kind
    property bool editing: false
    Loader {
        anchors.fill: parent
        active: host.kind.length > 0
        sourceComponent: Component {
            DashboardTileBody {
                kind: host.kind
                editing: host.editing
                glyph: Lucide.clock
            }
        }
    }
}
)";
        set.features.installInto(view.engine());
        ASSERT_TRUE(ui.loadHost(host));
    }
    // The view goes first, then the pool finishes its tasks while the features are still alive,
    // and only then does the ticker let go of this fixture's clock.
    void TearDown() override
    {
        ui.release();
        QThreadPool::globalInstance()->waitForDone();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }
    void show(const char *kind)
    {
        view.rootObject()->setProperty("kind", QString::fromLatin1(kind));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    }
    // A missing item gives its name in the text, so a failed comparison says what was not found.
    QString text(const char *name)
    {
        QQuickItem *found = ui.item(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    ManualScheduler time;
    std::shared_ptr<FakeMediaSources> media = std::make_shared<FakeMediaSources>();
    // The callback reads `media` through `this`, so `media` has to be declared above `set`.
    CatalogFeatures set{time, [this](FakePlatformLayers &layers) { layers.music.sources = media; }};
    // A catalog a test installs in place of the program's; it outlives the view.
    std::optional<HomeTiles> catalog;
    // Declared after the features and the catalog, so the view is destroyed before what it shows.
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(DashboardTileBody, MakesOnlyTheBodyOfItsKind)
{
    const std::pair<const char *, const char *> kinds[] = {
        {"nowPlaying", "nowPlayingTile"}, {"weather", "weatherTile"},       {"clock", "clockTile"},
        {"system", "systemTile"},         {"toggles", "togglesTile"},       {"agenda", "agendaTile"},
        {"pomodoro", "pomodoroTile"},     {"todos", "todosTile"},           {"notes", "notesTile"},
        {"clipboard", "clipboardTile"},   {"devices", "devicesTile"},       {"battery", "batteryTile"},
        {"worldClock", "worldClockTile"}, {"screenTime", "screenTimeTile"},
    };
    // For each kind all fourteen names are looked up: its own has to be there and the other
    // thirteen absent, which also shows that the previous body is gone.
    for (const auto &[kind, body] : kinds) {
        show(kind);
        for (const auto &[otherKind, other] : kinds)
            EXPECT_EQ(ui.item(QString::fromLatin1(other)) != nullptr, std::string(otherKind) == kind)
                << kind << " shows " << other;
    }
}

// Edit mode reaches the body of a tile that says it has controls of its own, whatever that body
// is called, and no other, as the kind changes under one host.
TEST_F(DashboardTileBody, EditModeReachesTheBodiesOfTilesThatSayTheyHaveControls)
{
    QTemporaryDir folder;
    // Writes a minimal body that can be found by its name. The QFile closes as the lambda returns,
    // so the text is on disk before the view loads it, and the folder has to outlive the views
    // made from it.
    const auto body = [&](const char *name) {
        QFile file(folder.filePath(QString::fromLatin1(name) + ".qml"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("import QtQuick\nItem { objectName: \"") + name
                   + "\"; property var glyph; property bool editing: false }\n");
        return QUrl::fromLocalFile(file.fileName());
    };
    // The program's own tiles plus two new ones: one that says it has controls and one that leaves
    // that at its default.
    QList<HomeTile> tiles = set.get<HomeTiles>().all();
    HomeTile picker{QStringLiteral("colorPicker"), "Color Picker", Lucide::pie(), std::nullopt, body("PickerBody")};
    picker.hasControls = true;
    tiles << picker << HomeTile{QStringLiteral("plain"), "Plain", Lucide::pie(), std::nullopt, body("PlainBody")};
    catalog.emplace(tiles);
    // The registry is given a pointer, which is why the catalog is a member of the fixture and not
    // a local.
    FeatureRegistry::of(view.engine()).install<HomeTiles>(&*catalog);

    view.rootObject()->setProperty("editing", true);
    // The order alternates between tiles with and without controls, so a value left over from the
    // previous body would show. The picker comes last because the check after the loop needs it on
    // screen.
    const std::pair<const char *, const char *> bodies[] = {
        {"colorPicker", "PickerBody"}, {"plain", "PlainBody"},         {"toggles", "togglesTile"},
        {"plain", "PlainBody"},        {"clipboard", "clipboardTile"}, {"colorPicker", "PickerBody"},
    };
    for (const auto &[kind, name] : bodies) {
        show(kind);
        QQuickItem *shown = ui.item(QString::fromLatin1(name));
        ASSERT_TRUE(shown) << kind;
        // The expected value comes from the catalog, so the program's own tiles are held to what
        // they declare.
        EXPECT_EQ(shown->property("editing").toBool(), catalog->hasControls(kind)) << kind;
    }
    view.rootObject()->setProperty("editing", false);
    // The picker is still shown, so this checks that the end of edit mode reaches a body that
    // already exists.
    EXPECT_FALSE(ui.item("PickerBody")->property("editing").toBool());
}

// Each timeline runs on the scheduler only while its tile exists, at its own period.
TEST_F(DashboardTileBody, TimelinesRunOnlyWhileTheirTileExists)
{
    // The notes tile runs no timeline, so its count of pending tasks is the baseline for the
    // others.
    show("notes");
    const int atRest = time.pendingCount();

    show("clock");
    EXPECT_EQ(time.pendingCount(), atRest + 1);
    EXPECT_EQ(text("clockTime"), ClockTileText::clockTime(time.now(), QTimeZone::systemTimeZone()));
    const double before = ui.item("clockTimeline")->property("time").toDouble();
    time.advance(1);
    EXPECT_DOUBLE_EQ(ui.item("clockTimeline")->property("time").toDouble(), before + 1);

    show("worldClock");
    // Still one above the baseline: the clock's task went as the world clock's came.
    EXPECT_EQ(time.pendingCount(), atRest + 1);
    // The clocks' minutes turn as the minute begins, not up to a frame late.
    const double start = ui.item("worldClockTimeline")->property("time").toDouble();
    // The next full minute after start: for 61, floor(61 / 60) + 1 is 2, which gives 120. The two
    // advances are then 29.5 seconds each, the first ending inside the minute and the second
    // exactly on its end. A start of exactly 60 also gives 120, never 60 itself.
    const double minute = (std::floor(start / 60) + 1) * 60;
    time.advance((minute - start) / 2);
    EXPECT_DOUBLE_EQ(ui.item("worldClockTimeline")->property("time").toDouble(), start);
    time.advance((minute - start) / 2);
    EXPECT_DOUBLE_EQ(ui.item("worldClockTimeline")->property("time").toDouble(), minute);

    show("notes");
    EXPECT_EQ(time.pendingCount(), atRest);
}

TEST_F(DashboardTileBody, FocusTimerTicksEachSecondRunningEveryThirtyPausedAndNotAtAllIdle)
{
    auto &timer = set.get<TimerManager>();
    show("notes");
    // Taken before the focus tile is shown, so the next check proves that an idle timer adds no
    // task.
    const int idleTasks = time.pendingCount();
    show("pomodoro");
    EXPECT_EQ(time.pendingCount(), idleTasks);
    EXPECT_FALSE(ui.item("pomodoroTimeline"));

    // 125 seconds is 2:05, so the text shows both the minutes and the padded seconds.
    timer.startCountdown(125, {});
    // The timeline is made in answer to the timer's change, so the view has to settle before it is
    // looked up.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    ASSERT_TRUE(ui.item("pomodoroTimeline"));
    EXPECT_EQ(ui.item("pomodoroTimeline")->property("interval").toDouble(), 1);
    EXPECT_EQ(text("pomodoroRemaining"), "2:05");
    EXPECT_EQ(text("pomodoroPhase"), "Focus");
    time.advance(1);
    EXPECT_EQ(text("pomodoroRemaining"), "2:04");

    timer.pause();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    EXPECT_EQ(ui.item("pomodoroTimeline")->property("interval").toDouble(), 30);
    EXPECT_EQ(text("pomodoroPhase"), "Paused");

    timer.stop();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    EXPECT_FALSE(ui.item("pomodoroTimeline"));
    show("notes");
    EXPECT_EQ(time.pendingCount(), idleTasks);
}

TEST_F(DashboardTileBody, AClipboardRowCopiesItsItemAgainExceptInEditMode)
{
    auto &clipboard = set.get<ClipboardManager>();
    clipboard.start();
    // One round runs the tasks that are due, waits for the pool and delivers what it posted back.
    // Any of these can start more work, so rounds repeat until the manager has none left.
    const auto settle = [&] {
        do {
            time.advance(0);
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
        } while (clipboard.hasPendingWork());
    };
    for (const char *copied : {"older", "newer"}) {
        set.layers.clipboard.offer({{QStringLiteral("text/plain;charset=utf-8"), QByteArray(copied)}},
                                   QString::fromLatin1(copied));
        settle();
        // Sets the two copies five seconds apart.
        time.advance(5);
    }
    show("clipboard");
    // Collects the rows afresh on each call, since a copy can reorder or replace them. The order
    // of child items need not be the order on screen, so they are sorted by y, which compares
    // correctly for rows under one parent.
    const auto rows = [&] {
        QList<QQuickItem *> found;
        // A lambda cannot call itself by name, so it is passed to itself as the first argument.
        const auto visit = [&](auto &&self, QQuickItem *at) -> void {
            if (at->objectName() == QLatin1String("clipRow"))
                found << at;
            for (QQuickItem *child : at->childItems())
                self(self, child);
        };
        visit(visit, view.rootObject());
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return found;
    };
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows().at(1)->property("label").toString(), "older");

    view.rootObject()->setProperty("editing", true);
    ui.click(rows().at(1));
    settle();
    EXPECT_TRUE(clipboard.copiedItemIdText().isEmpty());

    view.rootObject()->setProperty("editing", false);
    // Read before the click, because copying moves the item to the top and row 1 is then another
    // item.
    const QString older = rows().at(1)->property("itemId").toString();
    ui.click(rows().at(1));
    settle();
    EXPECT_EQ(clipboard.copiedItemIdText(), older);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    EXPECT_EQ(rows().at(0)->property("itemId").toString(), older);
    EXPECT_TRUE(rows().at(0)->property("copied").toBool());
}

// Refused, keep awake shows off with the reason; a click asks again and leaves the setting.
TEST_F(DashboardTileBody, ARefusedKeepAwakeShowsOffWithItsReasonAndAClickLeavesTheSetting)
{
    FakeKeepAwakeLock &lock = set.layers.keepAwake;
    // The lock replies only when the test calls answer(), so each tap can be refused in turn.
    lock.answerAtOnce = false;
    show("toggles");
    QQuickItem *row = ui.item("keepAwakeRow");
    ASSERT_TRUE(row);
    // The second tap shows that a refusal does not block asking again: the count of requests has
    // to rise by one with each tap.
    for (int tap = 1; tap <= 2; ++tap) {
        ui.click(findItem(row, QStringLiteral("toggle")));
        lock.answer(false);
        EXPECT_EQ(lock.requests, tap);
        EXPECT_FALSE(set.settings.keepAwake()) << tap;
        EXPECT_FALSE(row->property("on").toBool()) << tap;
        EXPECT_EQ(row->property("note").toString(),
                  "Unavailable: neither the desktop's screen saver nor logind allows it")
            << tap;
    }
}

// The switch shows the asked value at once and the desktop's once it answered; keep awake
// writes the setting; in edit mode neither does anything.
TEST_F(DashboardTileBody, TheDarkModeSwitchAsksForTheValueAndKeepAwakeWritesTheSetting)
{
    show("toggles");
    QQuickItem *dark = ui.item("darkModeRow");
    ASSERT_TRUE(dark);
    DesktopAppearance &appearance = set.layers.appearance;
    ASSERT_FALSE(appearance.isDarkMode());
    ui.click(findItem(dark, QStringLiteral("toggle")));
    // Checked before the desktop has had time to answer; the wait that follows is for the
    // desktop's own value.
    EXPECT_TRUE(dark->property("on").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDarkMode(); }, 5000));
    EXPECT_TRUE(dark->property("on").toBool());
    ui.click(findItem(dark, QStringLiteral("toggle")));
    EXPECT_FALSE(dark->property("on").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !appearance.isDarkMode(); }, 5000));

    ui.click(findItem(ui.item("keepAwakeRow"), QStringLiteral("toggle")));
    EXPECT_TRUE(set.settings.keepAwake());

    // Dark mode is off and keep awake is on at this point, so a click that got through would flip
    // one of them.
    view.rootObject()->setProperty("editing", true);
    ui.click(findItem(dark, QStringLiteral("toggle")));
    ui.click(findItem(ui.item("keepAwakeRow"), QStringLiteral("toggle")));
    EXPECT_FALSE(dark->property("on").toBool()) << "the switch asks at once, so it did not";
    EXPECT_TRUE(set.settings.keepAwake());
}

}
