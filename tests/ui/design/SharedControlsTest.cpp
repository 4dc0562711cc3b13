/*
 * Exercises the shared QML controls and the C++ items behind them. A scene test loads a piece of
 * QML into a real window, finds objects by their objectName, drives them with property writes or
 * synthetic mouse and key events, then reads properties back; other tests call the items' own
 * functions directly with plain numbers. Tests that send clicks or keys first wait for the window
 * to be exposed or active. The two clock tests replace a process-wide time source, so they must
 * destroy their scene and then put the default back before they end.
 */
#include "DS.h"
#include "Lucide.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickViewHarness.h"
#include "design/ControlLooks.h"
#include "design/GaugeArcItem.h"
#include "design/FrameTimeline.h"
#include "design/HoverRegion.h"
#include "design/Motion.h"
#include "design/NotchShape.h"
#include "design/PanelHold.h"
#include "design/RoundedImageItem.h"
#include "design/SoftBlur.h"
#include "design/TimeFieldModel.h"
#include "design/ToolTipText.h"
#include "design/VisualizerBarsItem.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTest>

namespace {
// A window showing one QML scene (imports QtQuick, Halyn and Halyn.Ui).
class Scene {
public:
    // The text goes after three import lines, so an error the engine reports at line n + 3 is at
    // line n of `qml`. A fatal assertion cannot be used in a constructor, so a failed load is
    // recorded here and leaves `root` null; tests that need the root check it themselves.
    explicit Scene(const QByteArray &qml)
    {
        // Types and import paths must be in place before setData, which compiles the text and
        // resolves its imports.
        registerHalynQmlTypes();
        addHalynImportPaths(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Halyn\nimport Halyn.Ui\n" + qml, QUrl());
        // A root object that is not an Item also ends up as null here, with no error string to
        // show for it.
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        if (!root)
            return;
        // Sets the visual parent only: the window draws the item, but ownership stays with `root`.
        // The root sits at the window's origin, so its coordinates are also the window's, which
        // the tests rely on when they give points.
        root->setParentItem(window.contentItem());
        window.resize(400, 300);
        // Returns before the window is exposed. A test that paints or sends input has to wait for
        // that itself.
        window.show();
    }
    ~Scene() { root.reset(); }

    // Looks among the root's descendants and not at the root itself. A missing object is a
    // recorded failure that does not stop the test, so callers assert the pointer before they use
    // it.
    template <typename T = QQuickItem>
    T *find(const char *name) const
    {
        auto *object = root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(object) << name;
        return object;
    }

    // The order of these three matters: members are destroyed in reverse, so the items go first,
    // then the window they are shown in, then the engine that runs their bindings.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

}

// A downloaded file's name, a track title or a clipboard text may hold markup: it is shown as
// written, never read as rich text.
TEST(HalynText, ShowsMarkupAsWritten)
{
    Scene scene(R"(
Item {
    HalynText { objectName: "markup"; text: "<b>a</b><img src='file:///nonexistent.png'>" }
    HalynText { objectName: "plain"; text: "a" }
}
)");
    // Written out, the text has 43 characters and is far wider than 20 times an "a". Read as
    // markup it would be one bold letter and a missing picture, and stay well below that.
    EXPECT_GT(scene.find("markup")->implicitWidth(), 20 * scene.find("plain")->implicitWidth());
}

TEST(HoverRegion, FollowsTheBusOfItsNearestDeclaringAncestor)
{
    Scene scene(R"(
Item {
    property HoverBus hoverBus: HoverBus { objectName: "bus" }
    width: 300; height: 200
    Item {
        x: 20; y: 10; width: 100; height: 40
        HoverRegion { objectName: "row"; anchors.fill: parent }
        Item {
            x: 60; y: 10; width: 20; height: 20
            HoverRegion { objectName: "button"; anchors.fill: parent }
        }
    }
    Item {
        property var hoverBus: null
        objectName: "island"
        y: 100; width: 100; height: 40
        HoverRegion { objectName: "islandRegion"; anchors.fill: parent }
    }
}
)");
    auto *bus = scene.find<HoverBus>("bus");
    auto *row = scene.find<HoverRegion>("row");
    auto *button = scene.find<HoverRegion>("button");
    auto *island = scene.find<HoverRegion>("islandRegion");
    ASSERT_TRUE(bus && row && button && island);
    EXPECT_EQ(row->bus(), bus);
    EXPECT_EQ(button->bus(), bus);
    EXPECT_EQ(island->bus(), nullptr); // the nearest declaration wins, even when empty

    QSignalSpy rowSpy(row, &HoverRegion::hoveredChanged);
    QSignalSpy buttonSpy(button, &HoverRegion::hoveredChanged);
    // The row covers x 20 to 120 and y 10 to 50; the button, placed inside it at 60, 10, covers x
    // 80 to 100 and y 20 to 40.
    bus->sendPoint({85, 25}); // inside the button, inside the row (window coordinates)
    EXPECT_TRUE(row->hovered());
    EXPECT_TRUE(button->hovered());
    // A move within both regions must not report again, so the row's count stays at one.
    bus->sendPoint({86, 26});
    EXPECT_EQ(rowSpy.count(), 1);
    bus->sendPoint({120, 25}); // the row's maximum x edge is outside
    EXPECT_FALSE(row->hovered());
    EXPECT_FALSE(button->hovered());

    // A bus given to the island later is followed.
    HoverBus second;
    // `second` is declared after the scene and so is destroyed before it: the region outlives the
    // bus it follows at the end of this test.
    scene.find<QQuickItem>("island")->setProperty("hoverBus", QVariant::fromValue(&second));
    EXPECT_EQ(island->bus(), &second);
    second.sendPoint({10, 110});
    EXPECT_TRUE(island->hovered());
}

TEST(HoverRegion, HidingOrMovingBehavesLikeTheBusSays)
{
    Scene scene(R"(
Item {
    property HoverBus hoverBus: HoverBus { objectName: "bus" }
    width: 300; height: 200
    Item {
        objectName: "card"
        width: 100; height: 40
        HoverRegion { objectName: "region"; anchors.fill: parent }
    }
}
)");
    auto *bus = scene.find<HoverBus>("bus");
    auto *region = scene.find<HoverRegion>("region");
    auto *card = scene.find<QQuickItem>("card");
    ASSERT_TRUE(bus && region && card);
    QSignalSpy spy(region, &HoverRegion::hoveredChanged);

    bus->sendPoint({10, 10});
    // The card now covers y 100 to 140, and the region learns of it only with the next point: 10,
    // 11 is then outside.
    card->setY(100); // moved away under a still pointer: no re-test
    EXPECT_TRUE(region->hovered());
    bus->sendPoint({10, 11});
    EXPECT_FALSE(region->hovered());

    bus->sendPoint({10, 110});
    card->setVisible(false); // disappearing while inside reports false once
    EXPECT_FALSE(region->hovered());
    // In, out by the move, in again at 10, 110, and out by hiding: four changes.
    EXPECT_EQ(spy.count(), 4);
    bus->sendPoint({10, 111}); // hidden views do not test
    card->setVisible(true); // shown under a still pointer: stays outside until it moves
    EXPECT_FALSE(region->hovered());
    bus->sendPoint({10, 112});
    EXPECT_TRUE(region->hovered());
    bus->clear();
    EXPECT_FALSE(region->hovered());
    // Coming back at 10, 112 and the clear add two to the four before. The point sent while hidden
    // and the showing itself add none.
    EXPECT_EQ(spy.count(), 6);
}

TEST(FrameTimeline, TicksOnlyWhileShownAndNotPaused)
{
    ManualScheduler scheduler;
    // Set before the scene exists, so the timeline runs on the manual clock from its start. The
    // default is shared by the whole process, and `scheduler` is a local of this test.
    FrameTicker::setDefaultTimeSource(&scheduler, &scheduler);
    {
        Scene scene(R"(
Item {
    FrameTimeline { objectName: "clock"; interval: 0.05 }
}
)");
        auto *clock = scene.find<FrameTimeline>("clock");
        ASSERT_TRUE(clock);
        EXPECT_TRUE(clock->running());
        const double start = clock->time();
        scheduler.advance(0.5);
        EXPECT_NEAR(clock->time() - start, 0.5, 2e-3); // the manual clock counts whole milliseconds

        clock->setPaused(true);
        EXPECT_FALSE(clock->running());
        // A stopped timeline must also leave no timer waiting, or it would go on waking the
        // program for nothing.
        EXPECT_EQ(scheduler.pendingCount(), 0);
        clock->setPaused(false);
        scene.root->setVisible(false); // hidden with its parent
        EXPECT_FALSE(clock->running());
        scene.root->setVisible(true);
        EXPECT_TRUE(clock->running());
        scene.window.hide();
        EXPECT_FALSE(clock->running());
        EXPECT_EQ(scheduler.pendingCount(), 0);
    }
    // Runs after the inner block has destroyed the scene. Left in place, the default would point
    // at a scheduler that dies with this test.
    FrameTicker::setDefaultTimeSource(nullptr, nullptr);
}

TEST(VisualizerBars, BarsFollowTheClockWhilePlayingAndStandStillOtherwise)
{
    ManualScheduler scheduler;
    FrameTicker::setDefaultTimeSource(&scheduler, &scheduler);
    {
        Scene scene(R"(
Row {
    VisualizerBars { objectName: "playing"; isPlaying: true; barCount: 4; maxHeight: 14 }
    VisualizerBars { objectName: "paused"; isPlaying: false; barCount: 4; maxHeight: 10 }
    VisualizerBars { objectName: "still"; isPlaying: true; reduceMotion: true; barCount: 3; maxHeight: 30 }
    VisualizerBars { objectName: "empty"; isPlaying: true; barCount: 0; maxHeight: 14 }
}
)");
        // The name belongs to the QML control; the item that paints the bars is a child of it,
        // found by its type. The clock below is found in the same way.
        const auto bars = [&](const char *name) {
            auto *row = scene.find<QQuickItem>(name);
            return row ? row->findChild<VisualizerBarsItem *>() : nullptr;
        };
        const auto clock = [&](const char *name) { return scene.find<QQuickItem>(name)->findChild<FrameTimeline *>(); };
        ASSERT_TRUE(bars("playing") && bars("paused") && bars("still") && bars("empty"));

        scheduler.advance(1.0);
        // The first pass adds no time and checks the bars as the second already advanced left
        // them; the next two check that they move on with the clock.
        for (const double step : {0.0, 1.0 / 24, 0.5}) {
            scheduler.advance(step);
            const double t = clock("playing")->time();
            for (int i = 0; i < 4; ++i) {
                const QRectF r = bars("playing")->barRect(i);
                // The expected height comes from the same functions at the timeline's own time, so
                // this checks that the bars keep step with the clock, not that the wave has a
                // certain form.
                EXPECT_DOUBLE_EQ(r.height(), VisualizerBars::barHeight(VisualizerBars::level(i, t, true), 14));
                EXPECT_DOUBLE_EQ(r.center().y(), 7); // centred on the row
                // A bar is 2.5 wide with a gap of 2.5, hence a step of 5. The implicit width below
                // counts the same way: four bars and three gaps make 17.5.
                EXPECT_DOUBLE_EQ(r.x(), i * 5.0);
            }
        }
        // Still rows: 0.18 of the height, at least 3 points, and no clock running for them.
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(bars("paused")->barRect(i).height(), 3);
        // 0.18 of 10 is 1.8, so the paused row above is lifted to 3; 0.18 of 30 is 5.4 and stands
        // as it is.
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(bars("still")->barRect(i).height(), 0.18 * 30);
        EXPECT_FALSE(clock("paused")->running());
        EXPECT_FALSE(clock("still")->running());
        EXPECT_DOUBLE_EQ(scene.find<QQuickItem>("playing")->implicitWidth(), 4 * 2.5 + 3 * 2.5);
        // With no bars, counting gaps as one less than the bars would give -2.5, so the width must
        // stop at 0. The height is still kept, so the row does not collapse.
        EXPECT_DOUBLE_EQ(scene.find<QQuickItem>("empty")->implicitWidth(), 0);
        EXPECT_DOUBLE_EQ(scene.find<QQuickItem>("empty")->implicitHeight(), 14);
    }
    FrameTicker::setDefaultTimeSource(nullptr, nullptr);
}

// Where a control has two ways of use, both are here: a HalynSeg selected by index and one by
// value, a GaugeRing with a reading and one without. Binding errors often appear in just one of
// them.
TEST(SharedControls, EveryComponentLoadsWithoutWarnings)
{
    // The shared test main fails the test on any Qt warning (binding errors included).
    Scene scene(R"(
Column {
    VisualizerBars { isPlaying: true }
    ArtworkView { width: 40; height: 40 }
    MarqueeText { width: 60; text: "A title much wider than sixty points" }
    EmptyStateView { width: 200; height: 100; systemName: "chart.pie"; title: "t"; subtitle: "s" }
    DepthCard { width: 50; height: 20; Item { anchors.fill: parent } }
    ControlButton { paths: Lucide.gear }
    HalynToggle { on: true }
    HalynSeg { options: ["A", "B"]; selection: 1 }
    HalynSeg { options: ["A", "B"]; values: ["a", "b"]; selection: "b" }
    HalynScrubber { width: 100; value: 0.3; glow: true }
    SectionLabel { width: 100; title: "x"; count: 2 }
    Sparkline { width: 50; height: 16; values: [1, 2, 3]; domain: [0, 4] }
    GaugeRing { width: 200; icon: Lucide.cpu; label: "CPU"; fraction: 0.5; history: [0.1, 0.2]; detail: "d" }
    GaugeRing { width: 200; icon: Lucide.cpu; label: "none" }
    StatusDot { kind: Looks.Waiting }
    AccentSweep { width: 100; height: 30 }
    BloomView { width: 100; height: 50; isPlaying: true }
    MiniMonthGrid { width: 250; selection: new Date(2026, 2, 3, 14, 0); lowerBound: new Date(2026, 2, 2); closable: true }
    HalynTimeField { date: new Date(2026, 2, 3, 14, 0) }
    InsetTextEditor { width: 100; height: 50; text: "x" }
    HalynTextField { width: 100; placeholderText: "x" }
    Flickable { id: flick; width: 100; height: 50; contentHeight: 200 }
    FlickIndicator { flickable: flick }
    ConfirmPill { title: "Clear"; confirmTitle: "Clear all?" }
    QuietIconButton { icon: Lucide.copy2; help: "Copy" }
    DestructiveIconButton { icon: Lucide.trash; help: "Delete"; fullStrength: false }
    NotchShapeItem { width: 100; height: 32; shadowColor: "black"; shadowBlur: 4; shapePadding: 8 }
}
)");
    ASSERT_TRUE(scene.root);
    // One whole frame, painted items included, so painting warnings show up too.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    EXPECT_FALSE(scene.window.grabWindow().isNull());
}

TEST(HalynScrubber, AClickWritesAndCommitsOnce)
{
    Scene scene(R"(
Item {
    width: 300; height: 100
    property var commits: []
    HalynScrubber {
        objectName: "scrubber"
        x: 50; y: 20; width: 200
        onCommitted: (v) => parent.commits = parent.commits.concat([v])
    }
}
)");
    auto *scrubber = scene.find<QQuickItem>("scrubber");
    ASSERT_TRUE(scrubber);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, QPoint(100, 27));
    EXPECT_TRUE(scrubber->property("dragging").toBool());
    // The scrubber spans x 50 to 250 in the window, so 390 is 140 past its end and the value must
    // stop at 1.
    QTest::mouseMove(&scene.window, QPoint(390, 27)); // dragged past the right end
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, QPoint(390, 27));
    EXPECT_DOUBLE_EQ(scrubber->property("value").toDouble(), 1);
    // One entry, and it is the final value: neither the press nor the move on the way may commit.
    EXPECT_EQ(scene.root->property("commits").toList(), QVariantList{1.0});
}

TEST(InsetTextEditor, ControlReturnRunsTheActionAndReturnBreaksTheLine)
{
    Scene scene(R"(
Item {
    width: 300; height: 200
    property int actions: 0
    InsetTextEditor {
        objectName: "editor"
        anchors.fill: parent
        text: "hello"
        onCommandReturn: parent.actions++
    }
}
)");
    auto *editor = scene.find<QQuickItem>("editor");
    ASSERT_TRUE(editor);
    // The control wraps the real text area and hands it out through this property. Focus, caret
    // and key input belong to that inner item, not to the control.
    auto *area = editor->property("editor").value<QQuickItem *>();
    ASSERT_TRUE(area);
    // Key events reach the focused item only in an active window; being exposed is not enough
    // here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
    area->forceActiveFocus();
    area->setProperty("cursorPosition", 5);

    QTest::keyClick(&scene.window, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(&scene.window, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    // Holding Shift as well still counts as the command, and neither press may put a line break
    // into the text.
    EXPECT_EQ(scene.root->property("actions").toInt(), 2);
    EXPECT_EQ(editor->property("text").toString(), "hello");

    QTest::keyClick(&scene.window, Qt::Key_Return);
    // Two dashes and straight quotes are what a text field with automatic typography would
    // replace; they must arrive as typed.
    for (char c : std::string("a--\"b\""))
        QTest::keyClick(&scene.window, c);
    EXPECT_EQ(editor->property("text").toString(), "hello\na--\"b\"");

    // A host write of the same text keeps the caret; a new text replaces everything.
    const int caret = area->property("cursorPosition").toInt();
    // The caret stands at 12, after "hello", the line break and six typed characters. Writing the
    // text anew without comparing it first could move it.
    editor->setProperty("text", "hello\na--\"b\"");
    EXPECT_EQ(area->property("cursorPosition").toInt(), caret);
    editor->setProperty("text", "new");
    EXPECT_EQ(area->property("text").toString(), "new");
}

namespace {
// Sends one key click per character, so edit handlers run once for each. Needs a window whose
// focused item takes the keys; an empty string types nothing.
void typeInto(QWindow &window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(&window, *c);
}
}

TEST(InsetTextEditor, ShowsThePlaceholderOnlyWhileEmptyAndKeepsTheHostsBinding)
{
    Scene scene(R"(
Item {
    width: 300; height: 200
    property string value: ""
    property int edits: 0
    InsetTextEditor {
        objectName: "editor"
        anchors.fill: parent
        placeholderText: "Write"
        text: parent.value
        onTextEdited: (text) => { parent.edits++; parent.value = text }
    }
}
)");
    auto *editor = scene.find("editor");
    ASSERT_TRUE(editor);
    auto *area = editor->property("editor").value<QQuickItem *>();
    auto *placeholder = scene.find("placeholder");
    ASSERT_TRUE(area && placeholder);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
    EXPECT_TRUE(placeholder->isVisible());

    area->forceActiveFocus();
    typeInto(scene.window, "ab");
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(scene.root->property("value").toString(), "ab");
    // One edit per typed character. After each, the host writes the text back through the binding,
    // and that echo must count as no edit and leave the caret where the next letter belongs.
    EXPECT_EQ(scene.root->property("edits").toInt(), 2);

    // The host's writes still arrive through its binding, and are not reported back as edits.
    scene.root->setProperty("value", "host");
    // This fails if typing had replaced the binding on `text` with a plain value.
    EXPECT_EQ(area->property("text").toString(), "host");
    scene.root->setProperty("value", "");
    EXPECT_EQ(area->property("text").toString(), "");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(scene.root->property("edits").toInt(), 2);
}

TEST(InsetTextEditor, TypingPastTheBottomScrollsToKeepTheCaretInSight)
{
    Scene scene(R"(
Item {
    InsetTextEditor {
        objectName: "editor"
        width: 200; height: 60
    }
}
)");
    auto *editor = scene.find("editor");
    ASSERT_TRUE(editor);
    auto *area = editor->property("editor").value<QQuickItem *>();
    auto *flick = editor->property("flickable").value<QQuickItem *>();
    ASSERT_TRUE(area && flick);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
    area->forceActiveFocus();

    // The caret's rectangle is in the text area's coordinates and is compared directly with the
    // part of the content in view, contentY to contentY plus the height. Half a pixel of rounding
    // is allowed at either end.
    const auto caretInSight = [&] {
        const QRectF caret = area->property("cursorRectangle").toRectF();
        const qreal top = flick->property("contentY").toReal();
        return caret.top() >= top - 0.5 && caret.bottom() <= top + flick->height() + 0.5;
    };
    for (int line = 0; line < 12; ++line) {
        typeInto(scene.window, "line");
        QTest::keyClick(&scene.window, Qt::Key_Return);
        // Checked after Return, when the caret is on a new empty line: the content has to grow
        // before the view can follow it there.
        EXPECT_TRUE(caretInSight()) << "line " << line;
    }
    // Guards the loop above: had the text fitted, the caret would have been in sight without any
    // scrolling.
    EXPECT_GT(flick->property("contentY").toReal(), 0);
    EXPECT_GT(flick->property("contentHeight").toReal(), 2 * flick->height());

    // Back to the first line: the view follows the caret up.
    QTest::keyClick(&scene.window, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(area->property("cursorPosition").toInt(), 0);
    EXPECT_DOUBLE_EQ(flick->property("contentY").toReal(), 0);
}

TEST(HalynTextField, ReportsEditsAndReturnAndShowsThePlaceholderOnlyWhileEmpty)
{
    Scene scene(R"(
Item {
    width: 300; height: 100
    property string draft: ""
    property int accepted: 0
    HalynTextField {
        objectName: "field"
        width: 200
        placeholderText: "Add a task"
        text: parent.draft
        onTextEdited: parent.draft = text
        onAccepted: parent.accepted++
    }
}
)");
    auto *field = scene.find("field");
    auto *placeholder = scene.find("placeholder");
    ASSERT_TRUE(field && placeholder);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
    EXPECT_TRUE(placeholder->isVisible());
    // The scene gives the field a width only, so its height has to come from the control itself.
    EXPECT_GT(field->height(), 0);

    field->forceActiveFocus();
    typeInto(scene.window, "milk");
    EXPECT_EQ(scene.root->property("draft").toString(), "milk");
    EXPECT_FALSE(placeholder->isVisible());
    QTest::keyClick(&scene.window, Qt::Key_Return);
    EXPECT_EQ(scene.root->property("accepted").toInt(), 1);

    // The host empties its draft, as after adding a task. The field clears only if typing has left
    // its binding on `text` in place.
    scene.root->setProperty("draft", "");
    EXPECT_EQ(field->property("text").toString(), "");
    EXPECT_TRUE(placeholder->isVisible());
}

TEST(FlickIndicator, FollowsTheVisibleAreaAndShowsOnlyWhileMoving)
{
    Scene scene(R"(
Item {
    width: 200; height: 200
    Flickable {
        id: flick
        objectName: "flick"
        width: 100; height: 100
        contentWidth: width; contentHeight: 400
        Rectangle { width: 100; height: 400; color: "gray" }
    }
    FlickIndicator { objectName: "indicator"; flickable: flick }
}
)");
    auto *flick = scene.find("flick");
    auto *indicator = scene.find("indicator");
    auto *bar = scene.find("bar");
    ASSERT_TRUE(flick && indicator && bar);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    // Declared beside the flickable, the indicator moves itself into it, so its position below is
    // measured from the flickable's own edge.
    EXPECT_EQ(indicator->parentItem(), flick);
    EXPECT_DOUBLE_EQ(indicator->x() + indicator->width(), flick->width());
    EXPECT_DOUBLE_EQ(bar->opacity(), 0);

    // A quarter in view, three eighths down, on a track of 100 less the 2-pixel padding each end.
    struct Case {
        qreal contentY, y, height;
    };
    // The track is 96 long and the content 400. At 150 the bar starts at 2 + 150 / 400 * 96 = 38
    // and is 100 / 400 * 96 = 24 high. Pulled 50 past either end, only 50 of the content is in
    // view: the bar shrinks to 12 and stays against that end, at 2 or ending at 98.
    for (const Case c : {Case{0, 2, 24}, Case{150, 2 + 0.375 * 96, 24}, Case{300, 2 + 0.75 * 96, 24}, Case{-50, 2, 12},
                         Case{350, 2 + 0.875 * 96, 12}}) {
        flick->setProperty("contentY", c.contentY);
        EXPECT_NEAR(bar->y(), c.y, 1e-6) << c.contentY;
        EXPECT_NEAR(bar->height(), c.height, 1e-6) << c.contentY;
    }
    flick->setProperty("contentY", 0);

    // A real drag is needed from here on: writing contentY moves the content without making the
    // flickable report movement. The small steps carry the pointer 70 pixels, enough for it to
    // take the press as a drag.
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, QPoint(50, 90));
    for (int y = 80; y >= 20; y -= 10)
        QTest::mouseMove(&scene.window, QPoint(50, y), 16);
    ASSERT_TRUE(flick->property("movingVertically").toBool());
    EXPECT_DOUBLE_EQ(bar->opacity(), 0.75);
    EXPECT_GT(bar->y(), 2);
    // The content may glide on after the release and the bar may fade, so both ends are waited for
    // together.
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, QPoint(50, 20), 16);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !flick->property("movingVertically").toBool() && bar->opacity() == 0; }, 5000));

    // Content that fits shows no bar at all.
    flick->setProperty("contentHeight", 80);
    EXPECT_FALSE(bar->isVisible());
}

TEST(ControlLooks, GaugeColoursGlyphsAndSizes)
{
    ControlLooks looks;
    EXPECT_EQ(looks.gaugeColor(0.549), DS::Load::ok());
    // A limit belongs to the higher level: 0.55 is already a warning while 0.549 is not.
    EXPECT_EQ(looks.gaugeColor(0.55), DS::Load::warn());
    EXPECT_EQ(looks.gaugeColor(0.8), DS::Load::high());
    // A missing reading can arrive from QML as undefined or as null, which are different variants
    // in C++; both must give the neutral colour.
    EXPECT_EQ(looks.gaugeColor(QVariant()), DS::textTertiary());
    EXPECT_EQ(looks.gaugeColor(QVariant::fromValue(nullptr)), DS::textTertiary());
    // The text is rounded and the colour is not: 0.549 reads as 55 but keeps the colour below the
    // limit.
    EXPECT_EQ(looks.gaugeText(0.549), "55");
    EXPECT_EQ(looks.gaugeText(QVariant()), QString::fromUtf8("—"));

    EXPECT_EQ(looks.emptyStateGlyph("magnifyingglass"), Lucide::search());
    EXPECT_EQ(looks.emptyStateGlyph("chart.pie"), Lucide::pie());
    EXPECT_EQ(looks.emptyStateGlyph("wave.3.right"), Lucide::bt());
    EXPECT_EQ(looks.emptyStateGlyph("square.grid.2x2"), Lucide::apps());
    // An unknown name falls back to a glyph, so an empty state is never left without one.
    EXPECT_EQ(looks.emptyStateGlyph("nope"), Lucide::apps());

    // 11.44 is 0.44 of 26. The same share of 40 would be 17.6, so the larger button shows the
    // upper limit of 13.
    EXPECT_NEAR(looks.iconButtonGlyphSize(26), 11.44, 1e-9);
    EXPECT_DOUBLE_EQ(looks.iconButtonGlyphSize(40), 13);

    const QVariantMap waiting = looks.dotLook(ControlLooks::Waiting, 0, true);
    EXPECT_EQ(waiting.value("color").value<QColor>(), DS::warningOrange());
    EXPECT_DOUBLE_EQ(waiting.value("glowOpacity").toDouble(), 0.6);
    EXPECT_EQ(looks.dotLook(ControlLooks::Idle, 0, false).value("color").value<QColor>(), DS::textTertiary());
    EXPECT_DOUBLE_EQ(looks.bloomStrength(123, false, false, 2), 2);
}

TEST(SoftBlur, SpreadsAShapeWithinItsReachAlikeAlongBothAxes)
{
    // A wide image with the square off its centre: rows and columns are blurred by different
    // passes (the rows through a transpose), so any mix-up of the two shows as lost symmetry.
    QPainterPath square;
    // Covers x 20 to 30 and y 15 to 25, so the centre lies at 25, 20, on the corner between four
    // pixels. The symmetry checks below depend on that.
    square.addRect(QRectF(20, 15, 10, 10));
    const QImage image = SoftBlur::coverage(square, 4, QSize(70, 45), 1);
    ASSERT_EQ(image.format(), QImage::Format_Alpha8);
    // Reads the raw row without a bounds check. A larger sigma needs a larger image: 25 plus the
    // reach must stay below the height of 45, and 30 plus the reach below the width of 70.
    const auto at = [&](int x, int y) { return int(image.constScanLine(y)[x]); };
    EXPECT_GT(at(25, 20), 80);
    EXPECT_LT(at(25, 20), 255);
    EXPECT_GT(at(25, 12), 10); // spread outside the square
    EXPECT_EQ(at(25, 25 + SoftBlur::reach(4)), 0); // nothing past the reach
    EXPECT_EQ(at(30 + SoftBlur::reach(4), 20), 0);
    EXPECT_EQ(at(65, 40), 0);
    for (int d = 0; d < 12; ++d) {
        SCOPED_TRACE(d);
        // Since the centre lies between pixels, column 25 + d mirrors to 24 - d and row 20 to 19:
        // for d = 3, the pixel 28, 20 pairs with 21, 19.
        EXPECT_EQ(at(25 + d, 20), at(24 - d, 19)) << "mirrored through its centre";
        // The same distance from the centre, once along a row and once down a column.
        EXPECT_NEAR(at(25 + d, 20), at(24, 20 + d), 2) << "rows and columns alike"; // rounded per pass
    }
    // Tinted, a colour keeps its hue and the coverage becomes its alpha.
    const QImage red = SoftBlur::tinted(image, QColor(255, 0, 0, 128));
    // A coverage of 100 with a colour alpha of 128 gives 100 * 128 / 255, rounded to 50.
    EXPECT_EQ(qAlpha(red.pixel(25, 20)), qRound(at(25, 20) * 128 / 255.0));
    EXPECT_EQ(qGreen(red.pixel(25, 20)), 0);
    EXPECT_EQ(red.pixel(65, 40), 0u);
}

TEST(RoundedImageItem, CropsToFillWithoutLetterboxing)
{
    // A square target takes the full height of 160 and centres it: (240 - 160) / 2 = 40 is cut
    // from either side. Below, a target twice as wide as high takes the full width of 100 and a
    // height of 50, starting at (200 - 50) / 2 = 75.
    EXPECT_EQ(RoundedImageItem::cropFor({240, 160}, {64, 64}), QRectF(40, 0, 160, 160));
    EXPECT_EQ(RoundedImageItem::cropFor({100, 200}, {50, 25}), QRectF(0, 75, 100, 50));
    // An empty source has no proportions to fit, and the answer is a null rectangle.
    EXPECT_TRUE(RoundedImageItem::cropFor({0, 0}, {10, 10}).isNull());
}

// A picture file is read off the GUI thread: setting the source returns before anything is read
// (a FIFO there would hold the GUI thread for good), and the picture follows.
TEST(RoundedImageItem, AFileSourceIsReadOffTheGuiThread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cover.png"));
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path, "PNG"));

    RoundedImageItem item;
    QSignalSpy changed(&item, &RoundedImageItem::imageChanged);
    item.setSource(QUrl::fromLocalFile(path));
    // No event loop has run since the source was set, so a picture present here would have been
    // read during that call.
    EXPECT_FALSE(item.hasImage()) << "read on the GUI thread";
    // Waiting also runs the event loop, which lets the result of the background read reach the
    // item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.hasImage(); }, 10000));
    EXPECT_EQ(item.image().size(), QSize(6, 4));

    EXPECT_GE(changed.count(), 1);
}

TEST(GaugeArcItem, ArcStartsAtTwelveAndRunsClockwise)
{
    const QRectF circle(0, 0, 62, 62);
    const QPainterPath quarter = GaugeArcItem::arc(circle, 0.25);
    // The circle has a radius of 31, so twelve o'clock is 31, 0. A quarter turn clockwise ends at
    // three o'clock, 62, 31; the other way round it would end at 0, 31.
    EXPECT_EQ(quarter.pointAtPercent(0), QPointF(31, 0));
    const QPointF end = quarter.pointAtPercent(1);
    EXPECT_NEAR(end.x(), 62, 1e-6);
    EXPECT_NEAR(end.y(), 31, 1e-6);
    // Nothing to show still leaves a dot at 12 o'clock.
    const QPainterPath dot = GaugeArcItem::arc(circle, 0);
    EXPECT_GT(dot.length(), 0);
    // The full circle is about 195 long, so less than 0.5 is well under one percent of it and
    // cannot pass for a reading.
    EXPECT_LT(dot.length(), 0.5);
}

TEST(HalynTimeField, ReturnCommitsTheTypedTimeOntoTheSameDay)
{
    Scene scene(R"(
Item {
    width: 300; height: 100
    property int edits: 0
    HalynTimeField {
        objectName: "field"
        date: new Date(2026, 2, 3, 14, 37, 45)
        onEdited: parent.edits++
    }
}
)");
    auto *field = scene.find<QQuickItem>("field");
    ASSERT_TRUE(field);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
    // The input's class is private to Qt Quick, so it is recognised by its class name among the
    // field's descendants.
    QQuickItem *textInput = nullptr;
    for (auto *item : field->findChildren<QQuickItem *>())
        if (item->inherits("QQuickTextInput"))
            textInput = item;
    ASSERT_TRUE(textInput);
    textInput->forceActiveFocus();
    // Cleared first, so that the typed characters are the whole text and not an addition to the
    // time shown before.
    textInput->setProperty("text", QString());
    // The spaces around the time are deliberate input: they must not stop it from being read.
    for (char c : std::string(" 9pm "))
        QTest::keyClick(&scene.window, c);
    // Typing alone changes nothing.
    EXPECT_EQ(field->property("date").toDateTime(), QDateTime(QDate(2026, 3, 3), QTime(14, 37, 45)));
    QTest::keyClick(&scene.window, Qt::Key_Return);
    // The day stays and the time is replaced whole: the old 45 seconds do not survive in 21:00.
    // JavaScript counts months from 0, so its month 2 is the 3 used here.
    EXPECT_EQ(field->property("date").toDateTime(), QDateTime(QDate(2026, 3, 3), QTime(21, 0)));
    EXPECT_EQ(scene.root->property("edits").toInt(), 1);
    // After the commit the input shows the time in the control's usual form instead of the
    // characters that were typed.
    EXPECT_EQ(textInput->property("text").toString(),
              HalynTimeField::display(QDateTime(QDate(2026, 3, 3), QTime(21, 0))));
}

TEST(SharedControls, ClicksChangeTheControlAndAreReported)
{
    Scene scene(R"(
Item {
    width: 400; height: 300
    property var log: []
    function note(s) { log = log.concat([s]) }
    HalynToggle { objectName: "toggle"; x: 10; y: 10; onToggled: (on) => note("toggle " + on) }
    HalynSeg {
        objectName: "seg"; x: 10; y: 40
        options: ["One", "Two"]; values: [10, 20]; selection: 10
        onSelected: (v) => note("seg " + v)
    }
    ConfirmPill { objectName: "pill"; x: 10; y: 80; title: "Clear"; confirmTitle: "Clear all?"; onConfirmed: note("confirmed") }
    QuietIconButton { objectName: "quiet"; x: 10; y: 120; icon: Lucide.copy2; onClicked: note("quiet") }
    ControlButton { objectName: "control"; x: 10; y: 160; paths: Lucide.gear; onClicked: note("control") }
}
)");
    ASSERT_TRUE(scene.root);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    // Worked out anew at each call, because a control may change its size between clicks, as the
    // pill can when its title changes. A missing item has already been recorded as a failure and
    // gives the point 0, 0.
    auto centre = [&](const char *name) {
        auto *item = scene.find<QQuickItem>(name);
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
    };
    auto *toggle = scene.find<QQuickItem>("toggle");
    auto *seg = scene.find<QQuickItem>("seg");
    auto *pill = scene.find<QQuickItem>("pill");
    ASSERT_TRUE(toggle && seg && pill);

    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre("toggle"));
    EXPECT_TRUE(toggle->property("on").toBool());
    // The toggle's corner lies outside its capsule: no flip there.
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, toggle->mapToScene(QPointF(0.5, 0.5)).toPoint());
    EXPECT_TRUE(toggle->property("on").toBool());

    // Three quarters of the width falls in the second of two segments.
    const QPointF segRight = seg->mapToScene(QPointF(seg->width() * 0.75, seg->height() / 2));
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, segRight.toPoint());
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, segRight.toPoint()); // again: reported again
    EXPECT_EQ(seg->property("selection").toInt(), 20);
    EXPECT_EQ(seg->property("selectedIndex").toInt(), 1);

    // The first click only arms the pill and changes its state; the second, while it is armed,
    // confirms and disarms it.
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre("pill"));
    EXPECT_TRUE(pill->property("armed").toBool());
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre("pill"));
    EXPECT_FALSE(pill->property("armed").toBool());

    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre("quiet"));
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centre("control"));
    // The whole log in order also proves what was not reported: the click on the toggle's corner
    // and the click that armed the pill.
    EXPECT_EQ(scene.root->property("log").toStringList(),
              (QStringList{"toggle true", "seg 20", "seg 20", "confirmed", "quiet", "control"}));
}

// A host that binds a control's value and writes the user's change back keeps its binding:
// later changes of the host's own value still reach the control.
// The panel opening on a module builds its view across frames: the segments come after the
// Repeater counts them, and the pill must still lie under the selected one, at its size.
TEST(HalynSeg, ThePillLiesUnderTheSelectionInAViewBuiltAcrossFrames)
{
    QuickViewHarness ui;
    // The asynchronous Loader is what spreads the building over several frames. Selecting the
    // second value matters too, as a pill left at its start would look right under the first
    // segment.
    ASSERT_TRUE(ui.loadHost(R"(
Item {
    width: 300
    height: 80
    Loader {
        objectName: "slot"
        asynchronous: true
        sourceComponent: HalynSeg { objectName: "seg"; options: ["List", "Month"]; values: [7, 8]; selection: 8 }
    }
}
)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.item("seg"); }));
    QQuickItem *seg = ui.item("seg");
    const auto selected = [&] { return seg->property("selectedItem").value<QQuickItem *>(); };
    // The control can exist before its segments do, so finding it is not enough: the selected item
    // is awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected() != nullptr; })) << "no segment is taken as selected";
    QQuickItem *pill = ui.item("segPill", seg);
    ASSERT_TRUE(pill);
    // The pill and the segments are placed in different parents, 3 apart, hence the added 3.
    // Requiring an x and a width above 0 keeps a segment that has not been laid out yet from
    // passing.
    const auto under = [&] {
        QQuickItem *item = selected();
        return item && item->x() > 0 && pill->x() == 3 + item->x() && pill->width() == item->width()
               && pill->height() == item->height() && item->width() > 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(under)) << "the pill is at " << pill->x() << " × " << pill->width();
}

TEST(SharedControls, AUserChangeKeepsTheHostsBinding)
{
    Scene scene(R"(
Item {
    width: 400; height: 300
    property bool enabledSetting: false
    property int mode: 0
    HalynToggle {
        objectName: "toggle"; x: 10; y: 10
        on: parent.enabledSetting
        onToggled: (on) => parent.enabledSetting = on
    }
    HalynSeg {
        objectName: "seg"; x: 10; y: 40
        options: ["One", "Two"]
        selection: parent.mode
        onSelected: (v) => parent.mode = v
    }
}
)");
    ASSERT_TRUE(scene.root);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    auto *toggle = scene.find<QQuickItem>("toggle");
    auto *seg = scene.find<QQuickItem>("seg");
    ASSERT_TRUE(toggle && seg);

    QTest::mouseClick(&scene.window, Qt::LeftButton, {},
                      toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    EXPECT_TRUE(scene.root->property("enabledSetting").toBool());
    // The user's click has turned the setting on. If the control had overwritten its own binding
    // at that moment, it would now stay on while the host says off.
    scene.root->setProperty("enabledSetting", false);
    EXPECT_FALSE(toggle->property("on").toBool());

    QTest::mouseClick(&scene.window, Qt::LeftButton, {},
                      seg->mapToScene(QPointF(seg->width() * 0.75, seg->height() / 2)).toPoint());
    EXPECT_EQ(scene.root->property("mode").toInt(), 1);
    // The segments have no values of their own here, so the selection is the index, and both
    // readings below must return to 0.
    scene.root->setProperty("mode", 0);
    EXPECT_EQ(seg->property("selection").toInt(), 0);
    EXPECT_EQ(seg->property("selectedIndex").toInt(), 0);
}

// Empty states wrap evenly: no line left holding one word (or "+.") under full ones.
TEST(ControlLooks, BalancedTextsKeepTheirLineCountAndLeaveNoWordAlone)
{
    // A size in pixels keeps the wrapping from depending on the screen's resolution.
    QFont font;
    font.setPixelSize(11);
    // Breaks the text by words at the given width and returns the lines, as a reference that does
    // not depend on how the balanced width was found.
    const auto lines = [&](const QString &text, double width) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QStringList out;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // A wrapped line keeps the space it was broken at. Untrimmed, a single word would
            // contain a space and pass the check for lone words below.
            out << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return out;
    };
    const QString texts[] = {
        "Add a calendar folder to see your meetings here. You can still add meetings manually with +.",
        "Calendar meetings with a join link show here. Hit + to add one and paste a Zoom or Meet link.",
        "Nothing to show yet, come back later.",
    };
    for (const QString &text : texts) {
        for (double max : {160.0, 220.0, 260.0, 280.0}) {
            SCOPED_TRACE(testing::Message() << text.toStdString() << " in " << max);
            const double width = ControlLooks::balancedWidth(text, font, max);
            EXPECT_LE(width, max);
            const QStringList at = lines(text, width);
            // Balancing may only narrow the lines: as soon as the text needs one line more than at
            // the full width, it has gone too far.
            EXPECT_EQ(at.size(), lines(text, max).size()) << "no extra line";
            if (at.size() > 1) {
                for (const QString &line : at)
                    EXPECT_TRUE(line.contains(u' ')) << "a lone word: " << line.toStdString();
            }
        }
    }
    const double single = ControlLooks::balancedWidth("Short", font, 280);
    EXPECT_LT(single, 100) << "one line keeps its own width";
}

// A tool tip costs nothing until it is to show: no popup (and no controls library) before, then
// one popup anchored on the item it is declared in, following the text it is given.
TEST(ToolTipText, MakesItsPopupOnFirstShowAnchoredOnItsItem)
{
    Scene scene("Item { objectName: 'anchor'; width: 40; height: 20\n"
                "  ToolTipText { objectName: 'tip'; text: 'Close' } }");
    // The anchor is the scene's root, which a search among its descendants would not return.
    auto *anchor = scene.root.get();
    ASSERT_TRUE(anchor);
    auto *tip = anchor->findChild<QObject *>(QStringLiteral("tip"));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->property("popup").value<QObject *>(), nullptr);

    tip->setProperty("shown", true);
    auto *popup = tip->property("popup").value<QObject *>();
    ASSERT_TRUE(popup);
    // The popup's class is private to Qt, so it is compared by name.
    EXPECT_TRUE(popup->inherits("QQuickToolTip"));
    EXPECT_EQ(popup->property("parent").value<QQuickItem *>(), anchor);
    EXPECT_EQ(popup->property("text").toString(), QStringLiteral("Close"));
    EXPECT_TRUE(popup->property("shown").toBool());

    // Both properties change once the popup exists, and it must follow them without being replaced
    // by another.
    tip->setProperty("text", QStringLiteral("Close the card"));
    tip->setProperty("shown", false);
    EXPECT_EQ(tip->property("popup").value<QObject *>(), popup) << "made once";
    EXPECT_EQ(popup->property("text").toString(), QStringLiteral("Close the card"));
    EXPECT_FALSE(popup->property("shown").toBool());
}

namespace {
// The tool tip of `tip`, shown at once (without the pointer's rest) and placed.
QObject *openedTip(QObject *tip)
{
    // The popup exists only after the first showing, so its delay cannot be set before this. A tip
    // that makes none, or does not open within five seconds, gives null.
    tip->setProperty("shown", true);
    auto *popup = tip->property("popup").value<QObject *>();
    if (!popup)
        return nullptr;
    popup->setProperty("delay", 0);
    // The first showing began with the usual delay; hiding and showing again starts afresh with
    // none.
    popup->setProperty("shown", false);
    popup->setProperty("shown", true);
    return QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 5000) ? popup : nullptr;
}
}

// In the open panel the window shows only the body's outline: a help text lies inside it, clear
// of the fillets that narrow its sides and of its rounded bottom corners, beside its control.
TEST(ToolTipText, LiesInsideThePanelsDrawnBody)
{
    Scene scene("Item { width: 700; height: 340\n"
                "  Item { objectName: 'body'; x: 20; width: 660; height: 308; clip: true\n"
                "    HelpTextArea.topFillet: 11; HelpTextArea.bottomRadius: 22\n"
                "    Item { objectName: 'header'; x: 626; y: 8; width: 22; height: 22\n"
                "      ToolTipText { objectName: 'headerTip'; text: 'Keep computer awake' } }\n"
                "    Item { objectName: 'corner'; x: 626; y: 284; width: 20; height: 16\n"
                "      ToolTipText { objectName: 'cornerTip'; text: 'Choose list and due date' } } } }");
    // The scene's usual 400 by 300 would cut off the right part of the body, where both controls
    // stand.
    scene.window.resize(700, 340);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    auto *body = scene.find("body");
    // The two numbers must match the fillet and radius declared in the scene, or the tips are
    // measured against a shape they were not placed for.
    const QPainterPath outline = NotchShape{11, 22}.path(QRectF(0, 0, body->width(), body->height()));
    for (const char *name : {"header", "corner"}) {
        SCOPED_TRACE(name);
        auto *control = scene.find(name);
        QObject *popup = openedTip(control->findChild<QObject *>(QString::fromLatin1(name) + "Tip"));
        ASSERT_TRUE(popup);
        // A popup's position is relative to its parent, the control, so it is mapped into the body
        // before it is compared with the outline.
        const QRectF tip = control->mapRectToItem(
            body, QRectF(popup->property("x").toDouble(), popup->property("y").toDouble(),
                         popup->property("width").toDouble(), popup->property("height").toDouble()));
        // Grown by 5 to the left, right and bottom, the tip must still fit. The header control
        // ends at 648 and the fillet brings the straight side in to 660 - 11 = 649, so a text
        // wider than the control cannot simply be centred on it.
        EXPECT_TRUE(outline.contains(tip.adjusted(-5, 0, 5, 5))) << "at " << tip.x() << ", " << tip.y();
        EXPECT_FALSE(tip.intersects(control->mapRectToItem(body, QRectF(0, 0, control->width(), control->height()))));
    }
}

// A help text keeps off the controls in sight only: a row its list has scrolled away (clipped,
// however near) is none, so the text takes its first side; the same row in sight sends it on.
TEST(ToolTipText, KeepsOffOnlyTheControlsInSight)
{
    struct Case {
        int listHeight;
        double tipTop; // the button is at 200, 20 high
    };
    // Above the button the text would start at 200 - 16 - 4 = 180 and below it at 200 + 20 + 4 =
    // 224. In the list 200 high, the last row's button shows at 170 to 190 and would be covered by
    // a text at 180 to 196; the list 100 high has clipped it away.
    for (const Case c : {Case{100, 180}, Case{200, 224}}) {
        SCOPED_TRACE(c.listHeight);
        // Ten rows of 40 with a button each, scrolled to the sixth: the last lies at 160..200.
        Scene scene("Item { width: 400; height: 300; HelpTextArea.topFillet: 0\n"
                    "  Flickable { objectName: 'list'; width: 400; height: "
                    + QByteArray::number(c.listHeight)
                    + "; clip: true\n"
                      "    contentHeight: rows.height; contentY: 200\n"
                      "    Column { id: rows; Repeater { model: 10\n"
                      "      Item { width: 400; height: 40; MouseArea { x: 80; y: 10; width: 60; height: 20 } } } } }\n"
                      "  MouseArea { objectName: 'button'; x: 100; y: 200; width: 20; height: 20 } }");
        // Makes sure the flickable has accepted the scroll position, since the distances above are
        // worked out from it.
        ASSERT_EQ(scene.find("list")->property("contentY").toDouble(), 200);
        auto *button = scene.find("button");
        // Asks for the position with a given size and margin, so no popup is opened and font sizes
        // play no part.
        const QPointF at = ToolTipText::beside(button, QSizeF(60, 16), {}, scene.root.get(), 4);
        EXPECT_EQ(at.y(), c.tipTop);
    }
}

// A help text never covers an open menu: it hides while one shows in its window, one asked for
// meanwhile is not even made, and both show once the menu has gone.
TEST(ToolTipText, StaysHiddenWhileAMenuShowsInItsWindow)
{
    Scene scene("Item { width: 400; height: 300\n"
                "  Item { objectName: 'button'; x: 100; y: 100; width: 20; height: 20\n"
                "    ToolTipText { objectName: 'tip'; text: 'Audio output' } }\n"
                "  Item { objectName: 'other'; x: 200; y: 100; width: 20; height: 20\n"
                "    ToolTipText { objectName: 'otherTip'; text: 'Close' } } }");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    auto *tip = scene.find<QObject>("tip");
    auto *otherTip = scene.find<QObject>("otherTip");
    QObject *popup = openedTip(tip);
    ASSERT_TRUE(popup);

    // Stands for an open menu: its item tells which window it belongs to. Held by pointer so that
    // it can be destroyed in the middle of the test.
    auto menu = std::make_unique<PanelHold>();
    menu->setItem(scene.find("button"));
    menu->setHeld(true);
    EXPECT_FALSE(popup->property("shown").toBool());
    // `shown` is the wish and changes at once, while the popup itself may take a moment to leave
    // the screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, 5000));
    otherTip->setProperty("shown", true);
    EXPECT_EQ(otherTip->property("popup").value<QObject *>(), nullptr);

    // Destroyed without being released first, which must count as the end of the hold. The tip
    // asked for meanwhile is made only now.
    menu.reset(); // the menu went away while it showed
    EXPECT_TRUE(popup->property("shown").toBool());
    auto *other = otherTip->property("popup").value<QObject *>();
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->property("shown").toBool());
}

// Without a reading, the dash stands at the digits' mid-height, not at the lower-case letters'
// (beside the degree sign, which tops the digits, "—°" read as "_°").
TEST(TemperatureText, AMissingReadingsDashSitsAtTheDigitsMidHeight)
{
    Scene scene("Rectangle { width: 300; height: 100; color: 'black'\n"
                "  TemperatureText { objectName: 'missing'; x: 20; y: 20; missing: true; text: '\u2014°'\n"
                "    pixelSize: 32; weight: Font.DemiBold; color: 'white' }\n"
                "  TemperatureText { objectName: 'reading'; x: 160; y: 20; text: '00°'\n"
                "    pixelSize: 32; weight: Font.DemiBold; color: 'white' } }");
    scene.window.resize(300, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    // The column ranges below are image pixels, so they match the positions in the scene when one
    // pixel stands for one point.
    const QImage frame = scene.window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(frame.isNull());
    // The middle of what is drawn in a band of columns.
    const auto inkMiddle = [&](int from, int to) {
        // Remembers the first and last row with a bright pixel in columns `from` up to but not
        // including `to`. Rows 30 to 51 give 40.5, and a band with nothing drawn gives -1, which
        // the asserts below catch.
        int top = -1, bottom = -1;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = from; x < to; ++x) {
                // White on black: only pixels more than half bright count, so the faint edges of
                // smoothed glyphs do not shift the result.
                if (qGray(frame.pixel(x, y)) > 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        return top < 0 ? -1.0 : (top + bottom) / 2.0;
    };
    // The first digit, and the dash where it stands.
    const double digit = inkMiddle(162, 176);
    const double dash = inkMiddle(24, 36);
    ASSERT_GT(digit, 0);
    ASSERT_GT(dash, 0);
    EXPECT_NEAR(dash, digit, 1.0);
}
