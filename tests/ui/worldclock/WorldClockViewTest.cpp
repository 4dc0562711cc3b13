/*
 * Checks the clock rows and the time-zone picker by clicking, typing and moving a manual clock, so
 * no real minute has to pass. The constructor sets the time, the local zone and three saved
 * cities; SetUp then builds the store from them, installs it and loads the QML host. Items are
 * looked up by object name among the visible ones, so a null result means absent or hidden. Tests
 * compare both ends of the path: the ids the store holds and the properties the rows show.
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
        // 20:30:30 UTC is the same time in London in winter and 05:30:30 on the 15th in Tokyo
        // (+9h), hence "Tomorrow" in its row. The next minute begins 30 seconds later.
        clock.setNow(QDateTime(QDate(2026, 1, 14), QTime(20, 30, 30), QTimeZone::utc()));
        // The default source is static, so it is set before any QML loads and has to be reset in
        // TearDown.
        FrameTicker::setDefaultTimeSource(&clock, &clock);
        zones.localId = "Europe/London";
        // Saved before SetUp creates the store, which starts from this list; ids() returns the
        // cities in this order.
        defaults.setData(
            WorldClockStore::key,
            R"([{"timeZoneID":"Europe/London"},{"timeZoneID":"Asia/Tokyo"},{"timeZoneID":"America/New_York"}])");
    }

    void SetUp() override
    {
        // The alias lets a test hide and show the module through a plain property of the root
        // item.
        const QByteArray host = R"(
Item {
    width: 560
    height: 262
    property HoverBus hoverBus: HoverBus {}
    property alias shown: module.visible
    WorldClockView { id: module; anchors.fill: parent; accent: "#5EA0FF" }
}
)";
        store = std::make_unique<WorldClockStore>(defaults, zones, clock);
        ui.install(store.get());
        ASSERT_TRUE(ui.loadHost(host, QuickViewHarness::Show::Active));
        settle();
    }

    void TearDown() override
    {
        // The harness lets go first, then the default source is reset: `clock` is a member and
        // dies with the fixture, so a pointer left in FrameTicker would dangle in the next test.
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    QQuickItem *item(const QString &name, QQuickItem *root = nullptr)
    {
        // A null root means the whole window. A search inside a row that does not exist therefore
        // covers everything, so make sure of the row first.
        root = root ? root : view.contentItem();
        // A hidden item rules out its whole subtree. isVisible() takes no account of opacity, so a
        // card that is still fading out is found until it is really hidden or gone.
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        // Depth first, and the first match wins; for a name that several rows share, pass the row
        // as root.
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = item(name, child))
                return found;
        return nullptr;
    }
    void settle()
    {
        // Polishing finishes the layout, so positions and sizes can be relied on. The deferred
        // deletions are then delivered by hand, so that items dropped with deleteLater() are no
        // longer found.
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click(QQuickItem *target)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on. Settling before the
        // click makes the centre point that of the final layout.
        ASSERT_TRUE(target);
        settle();
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        settle();
    }
    QString text(const QString &row, int line)
    {
        QQuickItem *r = item(row);
        return r ? r->property(line == 0 ? "time" : "sub").toString() : QString();
    }
    // As the panel's window asks: an Escape no item takes closes the whole panel.
    bool escapeTaken()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // A new key event counts as accepted, so it is ignored first; only an item that takes the
        // key can then turn it back.
        press.ignore();
        QCoreApplication::sendEvent(&view, &press);
        // The release completes the key stroke; the answer comes from the press alone.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &release);
        return press.isAccepted();
    }
    QStringList ids()
    {
        QStringList list;
        for (const WorldClockEntry &entry : store->entries())
            list << entry.timeZoneID;
        return list;
    }

    // The order matters: `defaults` needs the path from `dir`, the store is built from `defaults`,
    // `zones` and `clock`, and `view` refers into `ui`. Destruction runs backwards, so the harness
    // goes before the store.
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
    ASSERT_TRUE(item("clockRow:Asia/Tokyo"));
    EXPECT_EQ(text("clockRow:Europe/London", 1), "Home · Today");
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 1), "Tomorrow · +9h");
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:30");
    // The home row offers no remove button, while the other city's row does.
    EXPECT_FALSE(item("removeCity", item("clockRow:Europe/London")));
    EXPECT_TRUE(item("removeCity", item("clockRow:Asia/Tokyo")));

    // 20:30:30 plus 29 seconds is 20:30:59, still the old minute; one more second reaches 20:31:00
    // and the row must change.
    clock.advance(29);
    settle();
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:30");
    clock.advance(1);
    settle();
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:31");
    // Three rows but a single pending call: they share one tick.
    EXPECT_EQ(clock.pendingCount(), 1);

    view.rootObject()->setProperty("shown", false);
    settle();
    EXPECT_EQ(clock.pendingCount(), 0);
    // Two minutes pass while hidden, 20:31 to 20:33. The row must be right as soon as it is shown,
    // without waiting for the next tick.
    clock.advance(120);
    view.rootObject()->setProperty("shown", true);
    settle();
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:33");
}

TEST_F(WorldClockViewTest, RemoveButtonDropsTheRow)
{
    click(item("removeCity", item("clockRow:Asia/Tokyo")));
    EXPECT_EQ(ids(), QStringList({"Europe/London", "America/New_York"}));
    EXPECT_FALSE(item("clockRow:Asia/Tokyo"));
}

TEST_F(WorldClockViewTest, PickerSearchesAddsWithoutClosingAndClosesOnTheDimmedList)
{
    EXPECT_FALSE(item("timeZonePicker"));
    click(item("addCity"));
    ASSERT_TRUE(item("timeZonePicker"));
    QQuickItem *field = item("zoneSearch");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasActiveFocus());

    for (const char c : QByteArray("paris"))
        QTest::keyClick(&view, c);
    settle();
    EXPECT_EQ(field->property("text").toString(), "paris");
    click(item("zoneRow:Europe/Paris"));
    EXPECT_EQ(ids().last(), "Europe/Paris");
    // Picking with the mouse keeps the card and the query. Paris is now among the clocks, so the
    // same query lists nothing and the message says why.
    EXPECT_TRUE(item("timeZonePicker"));
    EXPECT_EQ(field->property("text").toString(), "paris");
    ASSERT_TRUE(item("noMatch"));
    EXPECT_EQ(item("noMatch")->property("text").toString(), "Already in your clocks");

    // A click on the dimmed list beside the card closes it; it opens again with no query.
    QQuickItem *dimmer = item("pickerDimmer");
    ASSERT_TRUE(dimmer);
    // A point near the lower left corner, since click() would aim at the middle of the dimmer.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, int(dimmer->height()) - 5));
    // The card does not vanish at once, so its closing is waited for rather than checked after one
    // settle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("timeZonePicker"); }));
    click(item("addCity"));
    ASSERT_TRUE(item("zoneSearch"));
    EXPECT_EQ(item("zoneSearch")->property("text").toString(), "");
    ASSERT_TRUE(item("zoneResults"));
    // Zones already added are left out: the three saved ones and Paris.
    EXPECT_EQ(item("zoneResults")->property("count").toInt(), store->allZones().size() - 4);
    EXPECT_FALSE(item("noMatch"));
}

// Return adds the first zone listed and closes the card; with nothing listed it does nothing,
// and "No match" goes as soon as the query lists zones again or the card closes (Escape).
TEST_F(WorldClockViewTest, ReturnAddsTheFirstMatchAndClosesThePicker)
{
    const auto type = [&](const QByteArray &text) {
        for (const char c : text)
            QTest::keyClick(&view, c);
        settle();
    };
    click(item("addCity"));
    type("qxz");
    EXPECT_TRUE(item("noMatch"));
    QTest::keyClick(&view, Qt::Key_Return);
    settle();
    EXPECT_TRUE(item("timeZonePicker"));
    EXPECT_EQ(ids().size(), 3);

    // "qx" still matches nothing; two more backspaces empty the field.
    QTest::keyClick(&view, Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(item("noMatch"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(item("noMatch")) << "the cleared query lists every zone";
    type("paris");
    EXPECT_FALSE(item("noMatch"));
    QTest::keyClick(&view, Qt::Key_Return);
    // The city is in the store as soon as the key is handled; only the card's closing needs
    // waiting for.
    EXPECT_EQ(ids(), QStringList({"Europe/London", "Asia/Tokyo", "America/New_York", "Europe/Paris"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("timeZonePicker"); }));

    // Escape closes the card, "No match" and all, and goes no further: the panel stays.
    click(item("addCity"));
    type("qxz");
    ASSERT_TRUE(item("noMatch"));
    EXPECT_EQ(item("noMatch")->property("text").toString(), "No match");
    EXPECT_TRUE(escapeTaken());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("timeZonePicker"); }));
}

// A city added below the rows in view is scrolled into sight, behind the open card and once it
// has closed.
TEST_F(WorldClockViewTest, TheListScrollsToACityAsItIsAdded)
{
    // The row's rectangle is mapped into the list, where it must lie wholly between 0 and the
    // list's height. A row cut off at an edge, or one that does not exist, counts as out of view.
    const auto inView = [&](const QString &zone) {
        QQuickItem *list = item("clockList");
        QQuickItem *row = item("clockRow:" + zone);
        if (!list || !row)
            return false;
        const QRectF shown = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
        return shown.top() >= 0 && shown.bottom() <= list->height();
    };
    click(item("addCity"));
    const auto add = [&](const char *query, const QString &zone) {
        ASSERT_TRUE(item("zoneSearch"));
        // Sets the text instead of typing it: the card stays open with the last query, and typed
        // letters would be added to that.
        item("zoneSearch")->setProperty("text", query);
        settle();
        click(item("zoneRow:" + zone));
    };
    add("paris", "Europe/Paris");
    add("berlin", "Europe/Berlin");
    add("sydney", "Australia/Sydney");
    add("cairo", "Africa/Cairo");
    // Three saved cities and four new ones.
    ASSERT_EQ(ids().size(), 7);
    EXPECT_TRUE(inView("Africa/Cairo"));
    EXPECT_FALSE(inView("Europe/London")) << "seven rows do not fit: the list did scroll";
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("timeZonePicker"); }));
    EXPECT_TRUE(inView("Africa/Cairo"));
}

// In a module shorter than the card, the card shortens its list and stays inside the module.
TEST_F(WorldClockViewTest, ThePickerStaysInsideAShortModule)
{
    // Shortened from 262 before the card opens, so the card has to fit from the start.
    view.rootObject()->setHeight(220);
    click(item("addCity"));
    const QRectF module(0, 0, view.rootObject()->width(), 220);
    for (const char *name : {"timeZonePicker", "zoneResults"}) {
        QQuickItem *part = item(name);
        ASSERT_TRUE(part) << name;
        EXPECT_TRUE(module.contains(part->mapRectToScene(QRectF(0, 0, part->width(), part->height())))) << name;
    }
    // Without this, a list squeezed to nothing would pass the checks above.
    EXPECT_GT(item("zoneResults")->height(), 100) << "rows still show";
}
