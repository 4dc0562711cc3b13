/*
 * Runs the real world-clock store and its QML view against a manual clock and fake time zones,
 * with the harness doing the lookups, clicks and settling. Data flows from the saved defaults into
 * the store and from there to the rows; clicks and keys in the picker go the other way and are
 * checked through ids(). The constructor must seed clock, zone and cities before SetUp builds the
 * store, and TearDown must release the harness before it resets FrameTicker's time source.
 */
#include "FakeTimeZones.h"
#include "FeatureRegistry.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickTeardown.h"
#include "UserDefaults.h"
#include "WorldClockStore.h"
#include "design/FrameTicker.h"
#include "design/HoverBus.h"
#include "QuickViewHarness.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace {
// The world-clock module in a window of its own over the real store, at 20:30 UTC on
// 14 January with home in London; the host carries a hover bus and can hide the module.
class WorldClockViewTest : public ::testing::Test {
protected:
    WorldClockViewTest()
    {
        // Half past the minute, so that the tests can stop just short of the next one. Tokyo, nine
        // hours ahead, already has 05:30 on the 15th, while New York is still on the 14th.
        clock.setNow(QDateTime(QDate(2026, 1, 14), QTime(20, 30, 30), QTimeZone::utc()));
        // This default outlives the fixture because it is static; TearDown takes it back.
        FrameTicker::setDefaultTimeSource(&clock, &clock);
        // Makes London the home row whatever zone the machine is in.
        zones.localId = "Europe/London";
        // The list is in place before the store exists, and its order is the one the tests expect
        // back from ids().
        defaults.setData(
            WorldClockStore::key,
            R"([{"timeZoneID":"Europe/London"},{"timeZoneID":"Asia/Tokyo"},{"timeZoneID":"America/New_York"}])");
    }

    void SetUp() override
    {
        // `shown` passes the module's visibility through to the root item, where a test can set it
        // by name.
        const QByteArray host = R"(
Item {
    width: 560
    height: 262
    property HoverBus hoverBus: HoverBus {}
    property alias shown: module.visible
    WorldClockView { id: module; anchors.fill: parent; accent: "#5EA0FF" }
}
)";
        // The store comes first, then its installation, then the host, whose view needs the store
        // when it loads.
        store = std::make_unique<WorldClockStore>(defaults, zones, clock);
        ui.install(store.get());
        ASSERT_TRUE(ui.loadHost(host, QuickViewHarness::Show::Active));
        ui.settle();
    }

    void TearDown() override
    {
        // Keep this order: the view is released while its time source still exists, and the static
        // pointers are cleared before `clock` is destroyed with the fixture.
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    QString text(const QString &row, int line)
    {
        // Gives an empty string for a missing row, so a test fails on the comparison and does not
        // crash.
        QQuickItem *r = ui.item(row);
        return r ? r->property(line == 0 ? "time" : "sub").toString() : QString();
    }
    bool escapeTaken() { return ui.escapeTaken(); }
    QStringList ids()
    {
        // Read from the store and not from the rows, so a wrong list can be told from a row that
        // was not redrawn.
        QStringList list;
        for (const WorldClockEntry &entry : store->entries())
            list << entry.timeZoneID;
        return list;
    }

    // Members are built from top to bottom and destroyed in reverse: the file path comes before
    // the defaults, these before the store, and the harness after the store so that it goes first.
    QTemporaryDir dir;
    ManualScheduler clock;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeTimeZones zones;
    std::unique_ptr<WorldClockStore> store;
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};
}

TEST_F(WorldClockViewTest, RowsRedrawAsEachMinuteBeginsAndOnlyWhileShown)
{
    ASSERT_TRUE(ui.item("clockRow:Asia/Tokyo"));
    EXPECT_EQ(text("clockRow:Europe/London", 1), "Home · Today");
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 1), "Tomorrow · +9h");
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:30");
    // The search is limited to one row, because the button has the same name in each row that can
    // be removed.
    EXPECT_FALSE(ui.item("removeCity", ui.item("clockRow:Europe/London")));
    EXPECT_TRUE(ui.item("removeCity", ui.item("clockRow:Asia/Tokyo")));

    // At 20:30:59 nothing may change yet; the second that makes it 20:31:00 moves Tokyo from 05:30
    // to 05:31.
    clock.advance(29);
    ui.settle();
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:30");
    clock.advance(1);
    ui.settle();
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:31");
    // One call is waiting for all three rows, not one for each.
    EXPECT_EQ(clock.pendingCount(), 1);

    view.rootObject()->setProperty("shown", false);
    ui.settle();
    // A hidden module leaves nothing scheduled, so it causes no wake-ups.
    EXPECT_EQ(clock.pendingCount(), 0);
    // From 20:31:00 to 20:33:00 with no tick running; showing the module must bring the rows up to
    // date by itself.
    clock.advance(120);
    view.rootObject()->setProperty("shown", true);
    ui.settle();
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:33");
}

TEST_F(WorldClockViewTest, RemoveButtonDropsTheRow)
{
    ui.click(ui.item("removeCity", ui.item("clockRow:Asia/Tokyo")));
    EXPECT_EQ(ids(), QStringList({"Europe/London", "America/New_York"}));
    EXPECT_FALSE(ui.item("clockRow:Asia/Tokyo"));
}

TEST_F(WorldClockViewTest, PickerSearchesAddsWithoutClosingAndClosesOnTheDimmedList)
{
    EXPECT_FALSE(ui.item("timeZonePicker"));
    ui.click("addCity");
    ASSERT_TRUE(ui.item("timeZonePicker"));
    QQuickItem *field = ui.item("zoneSearch");
    ASSERT_TRUE(field);
    // The typing below depends on this: keys sent to the window go to the item with the focus.
    EXPECT_TRUE(field->hasActiveFocus());

    for (const char c : QByteArray("paris"))
        QTest::keyClick(&view, c);
    ui.settle();
    EXPECT_EQ(field->property("text").toString(), "paris");
    ui.click("zoneRow:Europe/Paris");
    EXPECT_EQ(ids().last(), "Europe/Paris");
    EXPECT_TRUE(ui.item("timeZonePicker"));
    // The query is kept after a mouse pick, and with Paris now added it has no zone left to offer.
    // That is a different message from a query that matches no zone at all.
    EXPECT_EQ(field->property("text").toString(), "paris");
    ASSERT_TRUE(ui.item("noMatch"));
    EXPECT_EQ(ui.item("noMatch")->property("text").toString(), "Already in your clocks");

    // A click on the dimmed list beside the card closes it; it opens again with no query.
    QQuickItem *dimmer = ui.item("pickerDimmer");
    ASSERT_TRUE(dimmer);
    // Five pixels in from the left and bottom edges, away from the card; a click on the dimmer's
    // centre would not do.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, int(dimmer->height()) - 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.item("timeZonePicker"); }));
    ui.click("addCity");
    ASSERT_TRUE(ui.item("zoneSearch"));
    EXPECT_EQ(ui.item("zoneSearch")->property("text").toString(), "");
    ASSERT_TRUE(ui.item("zoneResults"));
    // Four fewer than all zones: London, Tokyo, New York and the newly added Paris are not offered
    // again.
    EXPECT_EQ(ui.item("zoneResults")->property("count").toInt(), store->allZones().size() - 4);
    EXPECT_FALSE(ui.item("noMatch"));
}

// Return adds the first zone listed and closes the card; with nothing listed it does nothing,
// and "No match" goes as soon as the query lists zones again or the card closes (Escape).
TEST_F(WorldClockViewTest, ReturnAddsTheFirstMatchAndClosesThePicker)
{
    // Settles once after the last letter, so the results belong to the whole word.
    const auto type = [&](const QByteArray &text) {
        for (const char c : text)
            QTest::keyClick(&view, c);
        ui.settle();
    };
    ui.click("addCity");
    type("qxz");
    EXPECT_TRUE(ui.item("noMatch"));
    QTest::keyClick(&view, Qt::Key_Return);
    ui.settle();
    EXPECT_TRUE(ui.item("timeZonePicker"));
    // Return with an empty result list must leave the three saved cities as they were.
    EXPECT_EQ(ids().size(), 3);

    // Leaves "qx", which matches nothing either; the next two presses clear the field.
    QTest::keyClick(&view, Qt::Key_Backspace);
    ui.settle();
    EXPECT_TRUE(ui.item("noMatch"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    ui.settle();
    EXPECT_FALSE(ui.item("noMatch")) << "the cleared query lists every zone";
    type("paris");
    EXPECT_FALSE(ui.item("noMatch"));
    QTest::keyClick(&view, Qt::Key_Return);
    // Checked without settling, since the store takes the city while the key press is handled; the
    // card goes later.
    EXPECT_EQ(ids(), QStringList({"Europe/London", "Asia/Tokyo", "America/New_York", "Europe/Paris"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.item("timeZonePicker"); }));

    // Escape closes the card, "No match" and all, and goes no further: the panel stays.
    ui.click("addCity");
    type("qxz");
    ASSERT_TRUE(ui.item("noMatch"));
    EXPECT_EQ(ui.item("noMatch")->property("text").toString(), "No match");
    EXPECT_TRUE(escapeTaken());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.item("timeZonePicker"); }));

    // Also where the search field has lost the focus; while the card fades out, Escape is the
    // panel's again.
    ui.click("addCity");
    ASSERT_TRUE(ui.item("zoneSearch"));
    // With the focus taken away, the field cannot be what handles the Escape that follows.
    ui.item("zoneSearch")->setFocus(false);
    ASSERT_FALSE(ui.item("zoneSearch")->hasActiveFocus());
    EXPECT_TRUE(escapeTaken());
    // Sent straight after the first, with no settling between: the card is still fading but must
    // no longer take the key.
    EXPECT_FALSE(escapeTaken());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.item("timeZonePicker"); }));
}

// A city added below the rows in view is scrolled into sight, behind the open card and once it
// has closed.
TEST_F(WorldClockViewTest, TheListScrollsToACityAsItIsAdded)
{
    // True only for a row that lies entirely inside the list's height, measured in the list's own
    // coordinates; a missing list or row gives false.
    const auto inView = [&](const QString &zone) {
        QQuickItem *list = ui.item("clockList");
        QQuickItem *row = ui.item("clockRow:" + zone);
        if (!list || !row)
            return false;
        const QRectF shown = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
        return shown.top() >= 0 && shown.bottom() <= list->height();
    };
    ui.click("addCity");
    const auto add = [&](const char *query, const QString &zone) {
        ASSERT_TRUE(ui.item("zoneSearch"));
        // Replaces the whole query. Typing "berlin" after "paris" would search for "parisberlin",
        // as the card keeps its text.
        ui.item("zoneSearch")->setProperty("text", query);
        ui.settle();
        ui.click("zoneRow:" + zone);
    };
    add("paris", "Europe/Paris");
    add("berlin", "Europe/Berlin");
    add("sydney", "Australia/Sydney");
    add("cairo", "Africa/Cairo");
    ASSERT_EQ(ids().size(), 7);
    // The card is still open here; the check after Escape shows that closing it does not scroll
    // the list back.
    EXPECT_TRUE(inView("Africa/Cairo"));
    EXPECT_FALSE(inView("Europe/London")) << "seven rows do not fit: the list did scroll";
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.item("timeZonePicker"); }));
    EXPECT_TRUE(inView("Africa/Cairo"));
}

// In a module shorter than the card, the card shortens its list and stays inside the module.
TEST_F(WorldClockViewTest, ThePickerStaysInsideAShortModule)
{
    // Set before the card is opened, and lower than the host's usual 262.
    view.rootObject()->setHeight(220);
    ui.click("addCity");
    const QRectF module(0, 0, view.rootObject()->width(), 220);
    for (const char *name : {"timeZonePicker", "zoneResults"}) {
        QQuickItem *part = ui.item(name);
        ASSERT_TRUE(part) << name;
        // Both rectangles are in scene coordinates, and touching the module's edge still counts as
        // inside.
        EXPECT_TRUE(module.contains(part->mapRectToScene(QRectF(0, 0, part->width(), part->height())))) << name;
    }
    // Rules out a card that fits only because its list has shrunk away.
    EXPECT_GT(ui.item("zoneResults")->height(), 100) << "rows still show";
}
