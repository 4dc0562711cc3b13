#include "FakeDesktop.h"
#include "FakeMouseButtons.h"
#include "FakeSnapAccess.h"
#include "ManualScheduler.h"
#include "NotchRules.h"
#include "NotchViewModel.h"
#include "SettingsStore.h"
#include "SnapPanels.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A notch panel as the controller is one: a real view model and the real hit test.
class TestPanel final : public SnapPanel {
public:
    TestPanel(const QRectF &screenFrame, Scheduler &scheduler)
        : model(NotchGeometry{screenFrame, 196, 32, false}, scheduler, buttons)
    {}
    NotchViewModel &vm() const override { return model; }
    std::optional<SnapZone> snapZone(QPointF point) const override
    {
        return NotchRules::snapZoneAt(point, model.layout(), model.currentOpenSize());
    }
    QScreen *screen() const override { return screenGone ? nullptr : QGuiApplication::primaryScreen(); }

    // The middle of a zone's tile on the screen while the panel snaps.
    QPointF tileCentre(SnapZone zone) const
    {
        const QRectF frame = model.geometry().screenFrame;
        for (const auto &[each, tile] : SnapLayout::tiles(model.layout())) {
            if (each == zone)
                return tile.translated(frame.center().x() - 330, frame.top()).center();
        }
        return {};
    }

    FakeMouseButtons buttons;
    mutable NotchViewModel model;
    bool screenGone = false;
};

class TestPanels final : public SnapPanelSource {
public:
    std::vector<SnapPanel *> panels;
    std::vector<SnapPanel *> snapPanels() const override { return panels; }
};

constexpr ForeignWindows::Id xterm = 0x400001;

class WindowSnapperTest : public testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    ManualScheduler scheduler;
    FakeGlobalPointer pointer;
    FakeForeignWindows windows;
    FakeSnapAccess *access = nullptr;

    std::unique_ptr<WindowSnapper> make()
    {
        auto owned = std::make_unique<FakeSnapAccess>();
        access = owned.get();
        return std::make_unique<WindowSnapper>(std::move(owned), pointer, windows, &settings, scheduler);
    }
};

// A trusted snapper over one 1920 x 1080 screen (snap band x 480..1440, y 0..152; open panel
// from x 630) and an application window whose title bar is grabbed at (300, 410).
class WindowSnapperDrag : public WindowSnapperTest {
protected:
    void SetUp() override
    {
        snapper = make();
        access->trusted = true;
        panels.panels = {&panel};
        snapper->setWindowManager(&panels);
        snapper->start();
        windows.add(xterm, QRectF(100, 400, 600, 400));
        windows.visible = QRectF(0, 30, 1920, 1050);
    }

    // Grabs the title bar and drags until the window manager has moved the window with it.
    void grabAndMoveTheWindow()
    {
        pointer.moveTo(grab);
        pointer.press(Qt::LeftButton);
        dragTo(grab + QPointF(10, 0)); // finds the window
        dragTo(grab + QPointF(20, 0)); // sees it move
    }
    // The pointer moves with the button held; the window follows it, as the window manager
    // moves a window dragged by its title bar.
    void dragTo(QPointF p)
    {
        if (windowFollows && snapper->draggedWindow())
            windows.moveTo(xterm, QPointF(100, 400) + (p - grab));
        pointer.moveTo(p);
    }

    const QPointF grab{300, 410};
    bool windowFollows = true;
    TestPanel panel{QRectF(0, 0, 1920, 1080), scheduler};
    TestPanels panels;
    std::unique_ptr<WindowSnapper> snapper;
};
}

TEST_F(WindowSnapperTest, WhereTrustCannotBeGivenNothingIsRecheckedOrAskedFor)
{
    settings.setWindowSnapping(true);
    WindowSnapper snapper(std::make_unique<UnavailableSnapAccess>(), pointer, windows, &settings, scheduler);
    QSignalSpy changes(&snapper, &WindowSnapper::accessibilityTrustedChanged);
    snapper.start();
    snapper.promptForAccessibilityIfNeeded(true);
    EXPECT_FALSE(snapper.isTrustRecheckRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_FALSE(snapper.accessibilityTrusted());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(snapper.windowManager(), nullptr);
    EXPECT_FALSE(snapper.isAvailable());
    EXPECT_EQ(snapper.unavailableText(), QStringLiteral("Window snapping needs an X11 session"));

    // Untrusted, a drag is ignored entirely: no window is even looked for.
    windows.add(xterm, QRectF(0, 0, 500, 500));
    pointer.moveTo({10, 10});
    pointer.press(Qt::LeftButton);
    pointer.moveTo({100, 100});
    EXPECT_EQ(windows.lookups, 0);
}

TEST_F(WindowSnapperTest, PromptsOnlyWhileSnappingIsOnAndTrustIsMissing)
{
    struct Case {
        bool snapping;
        bool trusted;
        int prompts;
        bool recheck;
    };
    // The re-check runs whatever the setting, for as long as trust is missing.
    const Case cases[] = {
        {true, false, 1, true}, {false, false, 0, true}, {true, true, 0, false}, {false, true, 0, false}};
    for (const Case &c : cases) {
        settings.setWindowSnapping(c.snapping);
        auto snapper = make();
        access->trusted = c.trusted;
        snapper->start(); // asks once at launch, as the setting says
        const auto label = testing::Message() << "snapping " << c.snapping << ", trusted " << c.trusted;
        EXPECT_EQ(access->prompts, c.prompts) << label;
        EXPECT_EQ(snapper->isTrustRecheckRunning(), c.recheck) << label;
        EXPECT_EQ(snapper->accessibilityTrusted(), c.trusted) << label;
    }
}

TEST_F(WindowSnapperTest, RecheckEveryThreeSecondsNoticesTrustOnceThenStops)
{
    auto owned = make();
    WindowSnapper &snapper = *owned;
    QSignalSpy changes(&snapper, &WindowSnapper::accessibilityTrustedChanged);
    snapper.start();
    scheduler.advance(4);
    access->trusted = true; // granted in the desktop's settings between two checks
    scheduler.advance(1.99);
    EXPECT_FALSE(snapper.accessibilityTrusted());
    scheduler.advance(0.01);
    EXPECT_TRUE(snapper.accessibilityTrusted());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(snapper.isTrustRecheckRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    snapper.refreshTrust();
    EXPECT_EQ(changes.count(), 1) << "no notification without a change";
    access->trusted = false;
    snapper.refreshTrust();
    EXPECT_FALSE(snapper.accessibilityTrusted());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(WindowSnapperDrag, DraggingAWindowOntoTheNotchSnapsItToTheTileReleasedOn)
{
    QSignalSpy hovered(&panel.model, &NotchViewModel::snapHoveredZoneChanged);
    grabAndMoveTheWindow();
    EXPECT_EQ(snapper->draggedWindow(), xterm);
    EXPECT_TRUE(snapper->isWindowDragActive());
    dragTo({900, 300});
    EXPECT_FALSE(panel.model.snapMode()) << "below the band";

    dragTo({900, 151});
    EXPECT_TRUE(panel.model.snapMode());
    EXPECT_TRUE(panel.model.isOpen());
    EXPECT_EQ(panel.model.snapHoveredZone(), std::nullopt);

    dragTo(panel.tileCentre(SnapZone::leftHalf));
    EXPECT_EQ(panel.model.snapHoveredZone(), SnapZone::leftHalf);
    dragTo(panel.tileCentre(SnapZone::leftHalf) + QPointF(2, 2));
    dragTo(panel.tileCentre(SnapZone::rightThird));
    EXPECT_EQ(panel.model.snapHoveredZone(), SnapZone::rightThird);
    EXPECT_EQ(hovered.count(), 2) << "one change per tile, none for moves within it";

    pointer.release(Qt::LeftButton);
    ASSERT_EQ(windows.placements.size(), 1);
    EXPECT_EQ(windows.placements[0].window, xterm);
    EXPECT_EQ(windows.placements[0].frame, QRect(1280, 30, 640, 1050));
    EXPECT_FALSE(panel.model.snapMode());
    EXPECT_FALSE(panel.model.isOpen());
    EXPECT_EQ(panel.model.snapHoveredZone(), std::nullopt);
    EXPECT_EQ(snapper->draggedWindow(), std::nullopt);
    EXPECT_FALSE(snapper->isWindowDragActive());
    EXPECT_EQ(snapper->activePanel(), nullptr);
}

TEST_F(WindowSnapperDrag, OnlyAWindowThatReallyMovesOpensThePanel)
{
    // Within 8 pixels of the press nothing is looked up.
    pointer.moveTo(grab);
    pointer.press(Qt::LeftButton);
    dragTo(grab + QPointF(8, 0));
    dragTo(grab + QPointF(-5.6, 5.6));
    EXPECT_EQ(windows.lookups, 0);

    // A drag inside the content (a selection): found, but it never moves more than 4 pixels.
    windowFollows = false;
    dragTo(grab + QPointF(9, 0));
    EXPECT_EQ(snapper->draggedWindow(), xterm);
    windows.moveTo(xterm, QPointF(104, 396));
    dragTo({900, 20});
    EXPECT_FALSE(snapper->isWindowDragActive());
    EXPECT_FALSE(panel.model.snapMode());
    EXPECT_EQ(windows.lookups, 1) << "a found window is not looked for again";

    // A right-button drag is no window drag at all.
    pointer.release(Qt::LeftButton);
    pointer.press(Qt::RightButton);
    dragTo({900, 20});
    EXPECT_EQ(snapper->draggedWindow(), std::nullopt);
    pointer.release(Qt::RightButton);
}

TEST_F(WindowSnapperDrag, WindowLookupFallsBackToThePressPointAndRetriesUntilFound)
{
    // Pressed on the window, the pointer already off it at the first look: the press point's.
    pointer.moveTo({690, 410});
    pointer.press(Qt::LeftButton);
    pointer.moveTo({720, 410});
    EXPECT_EQ(snapper->draggedWindow(), xterm);
    EXPECT_EQ(windows.lookups, 2) << "the pointer, then the press point";
    windows.moveTo(xterm, QPointF(130, 400));
    pointer.moveTo({730, 410});
    EXPECT_TRUE(snapper->isWindowDragActive());
    pointer.release(Qt::LeftButton);

    // Pressed on the desktop: looked for on every drag event, and never found.
    pointer.moveTo({1500, 900});
    pointer.press(Qt::LeftButton);
    const int before = windows.lookups;
    pointer.moveTo({1500, 880});
    pointer.moveTo({1500, 860});
    EXPECT_EQ(windows.lookups - before, 4) << "the pointer and the press point, twice";
    EXPECT_EQ(snapper->draggedWindow(), std::nullopt);
    pointer.moveTo({900, 20});
    EXPECT_FALSE(panel.model.snapMode());
}

TEST_F(WindowSnapperDrag, BetweenTilesNearThePanelStaysAndFurtherOutLeavesUntilTheBandIsReachedAgain)
{
    grabAndMoveTheWindow();
    dragTo({900, 100});
    ASSERT_TRUE(panel.model.snapMode());
    dragTo(panel.tileCentre(SnapZone::topLeft));
    ASSERT_EQ(panel.model.snapHoveredZone(), SnapZone::topLeft);

    struct Step {
        QPointF point;
        bool snapping;
        const char *what;
    };
    // The panel zone reaches x 570..1350 and y 0..276; the band x 480..1440 and y 0..152.
    const Step steps[] = {
        {{960, 200}, true, "under the notch, between tiles"},
        {{575, 270}, true, "beside and below the panel, still in its zone"},
        {{1400, 100}, true, "right of the panel zone, in the band"},
        {{1400, 200}, false, "outside both: snap mode ends"},
        {{960, 200}, false, "the panel zone alone does not open it again"},
        {{960, 150}, true, "the band does, in the same drag"},
    };
    for (const Step &step : steps) {
        dragTo(step.point);
        EXPECT_EQ(panel.model.snapMode(), step.snapping) << step.what;
        EXPECT_EQ(panel.model.isOpen(), step.snapping) << step.what;
        EXPECT_EQ(panel.model.snapHoveredZone(), std::nullopt) << step.what;
    }

    // Released between tiles: the panel closes and the window stays where it was dropped.
    pointer.release(Qt::LeftButton);
    EXPECT_FALSE(panel.model.snapMode());
    EXPECT_TRUE(windows.placements.isEmpty());
}

TEST_F(WindowSnapperDrag, TheFirstPanelWhoseBandHoldsThePointerOpens)
{
    TestPanel right(QRectF(1920, 0, 1920, 1080), scheduler);
    TestPanel overlapping(QRectF(1920, 0, 1920, 1080), scheduler);
    panels.panels = {&panel, &right, &overlapping};
    grabAndMoveTheWindow();
    dragTo({1920 + 960, 50});
    EXPECT_FALSE(panel.model.snapMode());
    EXPECT_TRUE(right.model.snapMode());
    EXPECT_FALSE(overlapping.model.snapMode());

    dragTo(right.tileCentre(SnapZone::maximize));
    pointer.release(Qt::LeftButton);
    ASSERT_EQ(windows.placements.size(), 1);
    EXPECT_EQ(windows.placements[0].frame, QRect(0, 30, 1920, 1050)) << "the fake's visible frame";
    EXPECT_FALSE(right.model.snapMode());
}

TEST_F(WindowSnapperDrag, MouseUpAlwaysEndsTheDrag)
{
    // The panel's screen is gone at the release: it closes, nothing moves.
    grabAndMoveTheWindow();
    dragTo({900, 50});
    dragTo(panel.tileCentre(SnapZone::center));
    ASSERT_EQ(panel.model.snapHoveredZone(), SnapZone::center);
    panel.screenGone = true;
    pointer.release(Qt::LeftButton);
    EXPECT_FALSE(panel.model.snapMode());
    EXPECT_TRUE(windows.placements.isEmpty());
    EXPECT_EQ(snapper->draggedWindow(), std::nullopt);
    panel.screenGone = false;

    // A press while snapping (its release was never seen) ends snap mode and starts afresh.
    windows.moveTo(xterm, QPointF(100, 400));
    grabAndMoveTheWindow();
    dragTo({900, 50});
    ASSERT_TRUE(panel.model.snapMode());
    pointer.press(Qt::LeftButton);
    EXPECT_FALSE(panel.model.snapMode());
    EXPECT_EQ(snapper->draggedWindow(), std::nullopt);
    EXPECT_FALSE(snapper->isWindowDragActive());
    pointer.release(Qt::LeftButton);

    // Panels rebuilt mid-drag: the old one is never touched again and the new one can open.
    windows.moveTo(xterm, QPointF(100, 400));
    grabAndMoveTheWindow();
    dragTo({900, 50});
    ASSERT_TRUE(panel.model.snapMode());
    TestPanel rebuilt(QRectF(0, 0, 1920, 1080), scheduler);
    panels.panels = {&rebuilt};
    dragTo({900, 60});
    EXPECT_TRUE(rebuilt.model.snapMode());
    EXPECT_TRUE(panel.model.snapMode()) << "left alone: it is no longer the manager's";
    pointer.release(Qt::LeftButton);
    EXPECT_FALSE(rebuilt.model.snapMode());
}

TEST_F(WindowSnapperDrag, SnappingSwitchedOffIgnoresDrags)
{
    settings.setWindowSnapping(false);
    grabAndMoveTheWindow();
    dragTo({900, 50});
    EXPECT_EQ(windows.lookups, 0);
    EXPECT_FALSE(panel.model.snapMode());
    pointer.release(Qt::LeftButton);
    EXPECT_EQ(scheduler.pendingCount(), 0) << "nothing ticks between drags";
}
