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
        clock.setNow(QDateTime(QDate(2026, 1, 14), QTime(20, 30, 30), QTimeZone::utc()));
        FrameTicker::setDefaultTimeSource(&clock, &clock);
        zones.localId = "Europe/London";
        defaults.setData(
            WorldClockStore::key,
            R"([{"timeZoneID":"Europe/London"},{"timeZoneID":"Asia/Tokyo"},{"timeZoneID":"America/New_York"}])");
    }

    void SetUp() override
    {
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
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    QQuickItem *item(const QString &name, QQuickItem *root = nullptr)
    {
        root = root ? root : view.contentItem();
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = item(name, child))
                return found;
        return nullptr;
    }
    void settle()
    {
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click(QQuickItem *target)
    {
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
    QStringList ids()
    {
        QStringList list;
        for (const WorldClockEntry &entry : store->entries())
            list << entry.timeZoneID;
        return list;
    }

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
    EXPECT_FALSE(item("removeCity", item("clockRow:Europe/London")));
    EXPECT_TRUE(item("removeCity", item("clockRow:Asia/Tokyo")));

    clock.advance(29);
    settle();
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:30");
    clock.advance(1);
    settle();
    EXPECT_EQ(text("clockRow:Asia/Tokyo", 0), "05:31");
    EXPECT_EQ(clock.pendingCount(), 1);

    view.rootObject()->setProperty("shown", false);
    settle();
    EXPECT_EQ(clock.pendingCount(), 0);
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
    EXPECT_TRUE(item("timeZonePicker"));
    EXPECT_EQ(field->property("text").toString(), "paris");
    EXPECT_TRUE(item("noMatch"));

    // A click on the dimmed list beside the card closes it; it opens again with no query.
    QQuickItem *dimmer = item("pickerDimmer");
    ASSERT_TRUE(dimmer);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, int(dimmer->height()) - 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("timeZonePicker"); }));
    click(item("addCity"));
    ASSERT_TRUE(item("zoneSearch"));
    EXPECT_EQ(item("zoneSearch")->property("text").toString(), "");
    ASSERT_TRUE(item("zoneResults"));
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
    EXPECT_EQ(ids(), QStringList({"Europe/London", "Asia/Tokyo", "America/New_York", "Europe/Paris"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("timeZonePicker"); }));

    // Escape closes the card, "No match" and all.
    click(item("addCity"));
    type("qxz");
    EXPECT_TRUE(item("noMatch"));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("timeZonePicker"); }));
}

// In a module shorter than the card, the card shortens its list and stays inside the module.
TEST_F(WorldClockViewTest, ThePickerStaysInsideAShortModule)
{
    view.rootObject()->setHeight(220);
    click(item("addCity"));
    const QRectF module(0, 0, view.rootObject()->width(), 220);
    for (const char *name : {"timeZonePicker", "zoneResults"}) {
        QQuickItem *part = item(name);
        ASSERT_TRUE(part) << name;
        EXPECT_TRUE(module.contains(part->mapRectToScene(QRectF(0, 0, part->width(), part->height())))) << name;
    }
    EXPECT_GT(item("zoneResults")->height(), 100) << "rows still show";
}
