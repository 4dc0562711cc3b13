/*
 * Loads the Quick Toggles view over fake system layers and drives it with clicks, checking both
 * what the tiles show and what the layers were asked to do. The fixture fills the fake layers
 * first, installs the features into the view's engine and only then loads the QML. A second test
 * measures where the tiles end against the scroll bar's left edge.
 */
#include "CatalogFeatures.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "QuickTogglesStore.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace quicktogglesview_tests {

// The Quick Toggles module at its size in the open panel, over the program's features on fake
// layers.
class QuickTogglesView : public ::testing::Test {
protected:
    void SetUp() override
    {
        features.layers.panes.installed = {QStringLiteral("gnome-control-center")};
        features.layers.levels.setVolume(OutputVolume{0.4f, false});
        features.features.installInto(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(560, 250);
        ASSERT_TRUE(ui.load(QStringLiteral("toggles/QuickTogglesView")));
    }
    QString subtitle(const QString &tile)
    {
        return findItem(ui.item(tile), QStringLiteral("subtitle"))->property("text").toString();
    }

    // features takes the clock and view refers into ui, so each has to be declared after what it
    // uses.
    ManualScheduler time;
    CatalogFeatures features{time};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(QuickTogglesView, MuteAnywhereOnTheTileAndPanesOpenTheirPage)
{
    auto &levels = features.layers.levels;
    EXPECT_TRUE(features.get<QuickTogglesStore>().isPolling());
    EXPECT_EQ(subtitle("muteTile"), "Off");
    EXPECT_EQ(subtitle("darkTile"), "Off");

    // On the switch and beside it alike.
    for (double across : {0.9, 0.3}) {
        // An even number of requests so far means this click mutes: none before the first click
        // gives true, one before the second gives false.
        const bool muting = levels.muteRequests.size() % 2 == 0;
        ui.click("muteTile", across);
        ASSERT_FALSE(levels.muteRequests.isEmpty());
        EXPECT_EQ(levels.muteRequests.last().muted, muting);
        // With its signals blocked the fake changes silently, so the subtitle has to follow the
        // request's completion rather than a change signal.
        levels.blockSignals(true);
        levels.setVolume(OutputVolume{0.4f, muting});
        levels.blockSignals(false);
        levels.muteRequests.last().completion(true);
        EXPECT_EQ(subtitle("muteTile"), muting ? "On" : "Off");
    }
    EXPECT_EQ(levels.muteRequests.size(), 2);

    ui.click("paneTile" + QString::number(int(SystemSettingsPane::Bluetooth)), 0.5);
    ASSERT_EQ(features.layers.panes.launches.size(), 1);
    EXPECT_EQ(features.layers.panes.launches[0].arguments, QStringList({"bluetooth"}));

    // An empty source unloads the view, and the polling that was on while it was loaded has to end
    // with it.
    view.setSource(QUrl());
    EXPECT_FALSE(features.get<QuickTogglesStore>().isPolling());
}

// More tiles than fit: the scroll bar shows beside the right-hand tiles, never over them.
TEST_F(QuickTogglesView, TheScrollBarHasAColumnOfItsOwn)
{
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    QQuickItem *indicator = ui.item(QStringLiteral("scrollIndicator"));
    ASSERT_TRUE(indicator);
    QQuickItem *bar = findItem(indicator, QStringLiteral("bar"));
    ASSERT_TRUE(bar) << "the content is taller than the module: the bar is there";
    const double barLeft = bar->mapToScene(QPointF(0, 0)).x();
    QStringList tiles{QStringLiteral("darkTile"), QStringLiteral("muteTile")};
    // Pane tiles are named by enum value, so the loop runs from 0 up to and including Displays.
    for (int pane = 0; pane <= int(SystemSettingsPane::Displays); ++pane)
        tiles << "paneTile" + QString::number(pane);
    for (const QString &name : tiles) {
        SCOPED_TRACE(name.toStdString());
        QQuickItem *tile = ui.item(name);
        ASSERT_TRUE(tile);
        EXPECT_LE(tile->mapToScene(QPointF(tile->width(), 0)).x(), barLeft - 1);
    }
}

}
