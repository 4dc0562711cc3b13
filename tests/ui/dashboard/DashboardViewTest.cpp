/*
 * Puts the dashboard in a real Quick view, drives it with synthesized clicks, drags and Escape,
 * and reads the outcome from the visible items, the layout JSON in the fake defaults and the view
 * model's tab. The fixture sets the time source and installs the features before it loads the QML,
 * and releases the view before it clears the time source. `row()` tells what is on screen and
 * `stored()` what was saved, so a test can tell a layout change from its display. Changes that
 * fade are polled for with `qWaitFor`, while stored layouts are compared straight after the input.
 */
#include "CatalogFeatures.h"
#include "ClipboardManager.h"
#include "DashboardLayoutStore.h"
#include "FakeMouseButtons.h"
#include "ManualScheduler.h"
#include "NotchGeometry.h"
#include "NotchViewModel.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "design/FrameTicker.h"
#include "QuickViewHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QThreadPool>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace dashboardview_tests {

// The board at its size in the open panel, over the program's features on fake layers, driven
// by clicks and drags.
class DashboardView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points into this fixture, so TearDown has to clear it before `time` is destroyed.
        FrameTicker::setDefaultTimeSource(&time, &time);
        features.features.installInto(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(560, 250);
        // Initial properties count only while the root object is being created, so this comes
        // before the load.
        view.setInitialProperties({{"vm", QVariant::fromValue(&vm)}});
        ASSERT_TRUE(ui.load(QStringLiteral("dashboard/DashboardView")));
    }
    void TearDown() override
    {
        // The items go while the time source is still set and `vm` and `features` are still alive.
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }
    // A negative x stands for the centre, whatever y is: a target 130 by 200 gives (65, 100)
    // before mapping. The result is in scene coordinates, which the mouse events sent to the view
    // take.
    QPoint at(QQuickItem *target, QPointF where = {-1, -1})
    {
        if (where.x() < 0)
            where = QPointF(target->width() / 2, target->height() / 2);
        return target->mapToScene(where).toPoint();
    }
    // Below the body, inside the tile's own padding.
    void clickTile(const QString &kind)
    {
        QQuickItem *tile = ui.item("tile_" + kind);
        // A failed assertion returns from this helper alone; the calling test records it and goes
        // on.
        ASSERT_TRUE(tile) << kind.toStdString();
        ui.click("tile_" + kind, QPointF(tile->width() / 2, tile->height() - 4));
    }
    // A missing key, unreadable JSON or an unknown profile all end as an empty array, so a layout
    // that was never saved shows as a mismatch.
    QJsonArray stored(const QString &profile)
    {
        const auto bytes = features.defaults.dataValue(DashboardLayoutStore::key);
        return QJsonDocument::fromJson(bytes.value_or(QByteArray())).object().value(profile).toArray();
    }
    // The kinds in the order they appear on screen, left to right; empty when the row does not
    // exist.
    QStringList row()
    {
        QStringList kinds;
        QQuickItem *tiles = ui.item("tileRow");
        if (!tiles)
            return kinds;
        QList<QQuickItem *> shown;
        for (QQuickItem *child : tiles->childItems()) {
            if (child->isVisible() && child->objectName().startsWith("tile_"))
                shown.append(child);
        }
        // Child order need not follow position once tiles have moved, so x decides.
        std::sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
        // Drops the "tile_" prefix: "tile_clock" becomes "clock".
        for (QQuickItem *tile : shown)
            kinds << tile->objectName().mid(5);
        return kinds;
    }

    // Order matters here: `features` and `vm` are built on `time` and `buttons`, and `ui`,
    // declared after them, is destroyed before them.
    ManualScheduler time;
    CatalogFeatures features{time};
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(DashboardView, CustomizeTheAddTileAndAnOptionStoreTheKind)
{
    EXPECT_EQ(row(), QStringList({"nowPlaying", "weather", "system", "toggles"}));
    // Four tiles leave room for a fifth, so it is edit mode that is missing here.
    EXPECT_FALSE(ui.item("addTile"));
    ui.click("editButton");
    ASSERT_TRUE(ui.item("addTile"));
    ASSERT_TRUE(ui.item("removeButton"));
    ui.click("addTile");
    // The picker fades in over the row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.item("addPicker") && ui.item("addPicker")->opacity() == 1.0; }, 3000));
    ui.click("option_clock");
    EXPECT_EQ(stored("Quick"), QJsonArray({"nowPlaying", "weather", "system", "toggles", "clock"}));
    // Adding to one profile leaves the other's kinds as they were.
    EXPECT_EQ(stored("Work"), QJsonArray({"agenda", "pomodoro", "system", "toggles"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.item("addPicker"); }, 3000));
    EXPECT_EQ(row(), QStringList({"nowPlaying", "weather", "system", "toggles", "clock"}));
    EXPECT_FALSE(ui.item("addTile")) << "five tiles leave no room";
    ui.click("editButton");
    EXPECT_FALSE(ui.item("removeButton"));
}

// Escape steps back from the picker to edit mode, then out of edit mode, and only then
// reaches the panel.
TEST_F(DashboardView, EscapeLeavesThePickerThenEditModeBeforeThePanel)
{
    ui.click("editButton");
    ui.click("addTile");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.item("addPicker") && ui.item("addPicker")->opacity() == 1.0; }, 3000));
    EXPECT_TRUE(ui.escapeTaken());
    // With the picker gone, the next Escape can meet nothing but edit mode.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.item("addPicker"); }, 3000));
    EXPECT_TRUE(ui.item("removeButton")) << "still in edit mode";
    EXPECT_TRUE(ui.escapeTaken());
    EXPECT_FALSE(ui.item("removeButton"));
    EXPECT_FALSE(ui.escapeTaken());
}

TEST_F(DashboardView, ATileClickOpensItsModuleOutsideEditModeOnly)
{
    clickTile("toggles");
    EXPECT_EQ(vm.tab(), NotchTab::Dashboard);
    ui.click("editButton");
    clickTile("weather");
    EXPECT_EQ(vm.tab(), NotchTab::Dashboard);
    ui.click("editButton");
    // The same click at the same spot now opens the module, which shows that the one in edit mode
    // was ignored and did not just miss.
    clickTile("weather");
    EXPECT_EQ(vm.tab(), NotchTab::System);
}

// Dragging the first tile over the third reorders the row while the drag goes on; the drop
// only ends it.
TEST_F(DashboardView, DraggingATileReordersTheRow)
{
    ui.click("editButton");
    QQuickItem *first = ui.item("tile_nowPlaying");
    QQuickItem *third = ui.item("tile_system");
    ASSERT_TRUE(first && third);
    const QPoint from = at(first, {first->width() / 2, 40});
    // Both points are taken before the press, since the tiles shift during the drag.
    const QPoint to = at(third, {third->width() / 2, 40});
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    // Moves in ten steps, as a drag needs motion with the button held: over 270 pixels the pointer
    // goes 27 at a time and ends exactly on `to`.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&view, from + (to - from) * step / 10);
    // Still before the release: the tile went from index 0 to 2, and the two it passed each moved
    // one place left.
    EXPECT_EQ(stored("Quick"), QJsonArray({"weather", "system", "nowPlaying", "toggles"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.item("tile_nowPlaying")->opacity() < 0.4; }, 3000)) << "dimmed";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    EXPECT_EQ(stored("Quick"), QJsonArray({"weather", "system", "nowPlaying", "toggles"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.item("tile_nowPlaying")->opacity() == 1.0; }, 3000));
    EXPECT_EQ(row(), QStringList({"weather", "system", "nowPlaying", "toggles"}));
}

// A clipboard row copies its item again: the row's click reaches the manager, which marks it.
TEST_F(DashboardView, AClipboardRowClickCopiesItsItem)
{
    auto &clipboard = features.get<ClipboardManager>();
    clipboard.start();
    // Runs due timers, lets the pool finish, then delivers what the workers posted; that may start
    // further work, hence the loop.
    const auto settle = [&] {
        do {
            time.advance(0);
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
        } while (clipboard.hasPendingWork());
    };
    for (const char *text : {"one", "two"}) {
        features.layers.clipboard.offer({{QStringLiteral("text/plain;charset=utf-8"), QByteArray(text)}},
                                        QString::fromLatin1(text));
        // The first text must be taken in before the next offer replaces it.
        settle();
        time.advance(5);
    }
    features.get<DashboardLayoutStore>().set({"clipboard"}, "Quick");
    QQuickItem *tile = ui.item("tile_clipboard");
    ASSERT_TRUE(tile);
    QList<QQuickItem *> rows;
    // Gathers matches at any depth, where a lookup by name would give one. The parameter `at`
    // hides the fixture's method inside the lambda.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *at) {
        if (at->objectName() == "clipRow" && at->isVisible())
            rows.append(at);
        for (QQuickItem *child : at->childItems())
            collect(child);
    };
    collect(tile);
    ASSERT_EQ(rows.size(), 2);
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    // Newest comes first, so index 1 is "one". Its id is read before the click, which moves the
    // item to the front.
    const QUuid older = clipboard.items().at(1).id;
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(rows.at(1)));
    settle();
    EXPECT_EQ(clipboard.copiedItemID(), older);
    EXPECT_EQ(clipboard.items().first().id, older);
    EXPECT_EQ(vm.tab(), NotchTab::Dashboard) << "the row's click does not open the module";
}

// In edit mode each tile's remove button works and covers no part of any title, in a full row
// of five whose titles run long.
TEST_F(DashboardView, EditModesRemoveButtonCoversNoTitle)
{
    ui.click("editButton");
    ui.click("addTile");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.item("addPicker") && ui.item("addPicker")->opacity() == 1.0; }, 3000));
    ui.click("option_worldClock");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.item("addPicker"); }, 3000));
    const QStringList kinds = row();
    ASSERT_EQ(kinds.size(), 5);
    // The width is passed in because a title's item can be wider than its text.
    const auto sceneRect = [](QQuickItem *part, qreal width) {
        return part->mapRectToScene(QRectF(0, 0, width, part->height()));
    };
    for (const QString &kind : kinds) {
        QQuickItem *tile = ui.item("tile_" + kind);
        QQuickItem *remove = findItem(tile, QStringLiteral("removeButton"));
        QQuickItem *title = findItem(tile, QStringLiteral("tileTitle"));
        ASSERT_TRUE(remove && title) << kind.toStdString();
        // An item 100 wide with 60 of text counts as 60; text measuring 140 is held to 100.
        const QRectF drawn = sceneRect(title, std::min(title->width(), title->property("contentWidth").toReal()));
        EXPECT_FALSE(sceneRect(remove, remove->width()).intersects(drawn)) << kind.toStdString();
    }
    QQuickItem *first = findItem(ui.item("tile_" + kinds.first()), QStringLiteral("removeButton"));
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(first));
    // The other four must close up in their old order.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row() == kinds.mid(1); }, 3000)) << row().join(' ').toStdString();
}

}
