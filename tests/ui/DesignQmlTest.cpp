/*
 * Checks that design tokens, the icon catalogue and the tab and hub helpers give QML the same
 * values as C++, and that the icon item sizes, scales and strokes its drawing as expected. Tests
 * that need QML pass a snippet to create(), which sets up the engine and returns the finished
 * object for its properties to be read. The others build a LucideIcon directly and look at its
 * grid path, or paint it into an image and examine the rows covered in one column.
 */
#include "DS.h"
#include "Lucide.h"
#include "QmlRegistration.h"
#include "design/LucideIcon.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QImage>
#include <QPainter>
#include <QQuickItem>

namespace {
// The engine belongs to the caller and must outlive the returned object. A snippet that fails to
// compile is reported with the QML error and returns null, so callers assert on the result before
// using it.
std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml)
{
    registerHalynQmlTypes();
    addHalynImportPaths(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Halyn\n" + qml, QUrl());
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}
}

// The names views write must resolve: nested token groups, catalogue members, tab and hub
// enum values, the album rule and the animations as Behavior inputs.
TEST(DesignQml, TokensCatalogueAndTabsReachViews)
{
    QQmlEngine engine;
    auto object = create(engine, R"(
QtObject {
    property color fill: DS.Depth.l1Fill
    property color ok: DS.Load.ok
    property color accent: DS.panelAccent(Tab.NowPlaying, true, "#123456")
    property color planAccent: DS.panelAccent(Tab.WorldClocks, true, "#123456")
    property var gear: Lucide.gear
    property string label: Tabs.label(Tab.Pomodoro)
    property int hub: Hubs.containing(Tab.System)
    property var toolTabs: Hubs.modules(Hub.Tools)
    property int crossfade: DS.Accent.crossfade.duration
    property var animation: NumberAnimation { duration: DS.openSpring.duration; easing: DS.openSpring.easing }
}
)");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("fill").value<QColor>(), DS::Depth::l1Fill());
    EXPECT_EQ(object->property("ok").value<QColor>(), DS::Accent::developer());
    // Both accents are asked for with the same album colour #123456. Only the NowPlaying tab takes
    // it; WorldClocks keeps its own plan accent.
    EXPECT_EQ(object->property("accent").value<QColor>(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(object->property("planAccent").value<QColor>(), DS::Accent::plan());
    EXPECT_EQ(object->property("gear").toStringList(), Lucide::gear());
    EXPECT_EQ(object->property("label").toString(), QStringLiteral("Pomodoro"));
    EXPECT_EQ(object->property("hub").toInt(), int(ModuleHub::System));
    // The expected list is built from the C++ side, so the test checks that QML sees the same tabs
    // in the same order without fixing which they are.
    QList<int> toolTabs;
    for (NotchTab tab : Tabs::modules(ModuleHub::Tools))
        toolTabs.append(int(tab));
    EXPECT_EQ(object->property("toolTabs").value<QList<int>>(), toolTabs);
    EXPECT_EQ(object->property("crossfade").toInt(), 700);

    auto *animation = object->property("animation").value<QObject *>();
    ASSERT_TRUE(animation);
    const auto easing = animation->property("easing").value<QEasingCurve>();
    EXPECT_EQ(animation->property("duration").toInt(), DS::openSpring().duration());
    // The curve is compared by its values at three points, which shows that the spring's shape
    // came through QML and not just some easing.
    for (double p : {0.1, 0.3, 0.6})
        EXPECT_DOUBLE_EQ(easing.valueForProgress(p), DS::openSpring().easing().valueForProgress(p));
}

TEST(LucideIcon, TakesItsSizeInLayoutEvenWithoutPaths)
{
    QQmlEngine engine;
    // No paths are given, so the size in layout has to come from `size` alone.
    auto object = create(engine, "LucideIcon { size: 18; weight: 2 }");
    auto *icon = qobject_cast<LucideIcon *>(object.get());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->implicitWidth(), 18);
    EXPECT_EQ(icon->implicitHeight(), 18);
    EXPECT_TRUE(icon->gridPath().isEmpty());
}

TEST(LucideIcon, RebuildsItsPathOnlyWhenThePathsChange)
{
    LucideIcon icon;
    icon.setPaths(Lucide::x());
    const QRectF bounds = icon.gridPath().boundingRect();
    EXPECT_EQ(bounds, QRectF(6, 6, 12, 12));
    icon.setSize(48);
    EXPECT_EQ(icon.gridPath().boundingRect(), bounds); // grid units, independent of size
    // The second path breaks off at X, which is no path command. It must neither cost the first
    // path, whose diagonal gives the full 0 to 24 bounds, nor stretch them.
    icon.setPaths({QStringLiteral("M0 0L24 24"), QStringLiteral("M3 3 L5 X 9 9")});
    EXPECT_EQ(icon.gridPath().boundingRect(), QRectF(0, 0, 24, 24));
}

namespace {
// Rows of the icon's column x that the stroke covers fully (alpha > 250) and at all.
QPair<QList<int>, QList<int>> coveredRows(LucideIcon &icon, int side, int x)
{
    // The item's side is set apart from the icon's own size, so a 24 px icon can be painted in a
    // 40 px item to test the centring.
    icon.setWidth(side);
    icon.setHeight(side);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter);
    painter.end();
    QList<int> full, any;
    for (int y = 0; y < side; ++y) {
        // The image starts transparent, so any alpha comes from the stroke. A fully covered row
        // enters both lists; equal lists therefore mean that no row is partly covered.
        const int alpha = qAlpha(image.pixel(x, y));
        if (alpha > 250)
            full.append(y);
        if (alpha > 0)
            any.append(y);
    }
    return {full, any};
}
}

// The stroke is weight x size / 24 wide and the drawing scales with size, centred in the item.
TEST(LucideIcon, StrokeWidthAndScaleFollowSize)
{
    LucideIcon icon;
    icon.setPaths({QStringLiteral("M2 12h20")});
    icon.setWeight(2);

    icon.setSize(24);
    auto rows = coveredRows(icon, 24, 12);
    // The stroke is 2 x 24 / 24 = 2 px wide around y = 12, so it fills 11 to 13, exactly rows 11
    // and 12.
    EXPECT_EQ(rows.first, QList<int>({11, 12}));
    EXPECT_EQ(rows.second, QList<int>({11, 12}));

    icon.setSize(48);
    rows = coveredRows(icon, 48, 24);
    // At twice the size it is 2 x 48 / 24 = 4 px around y = 24, which fills rows 22 to 25.
    EXPECT_EQ(rows.first, QList<int>({22, 23, 24, 25}));

    // A 24 px icon centred in a 40 px item: the line sits at 8 + 12.
    icon.setSize(24);
    rows = coveredRows(icon, 40, 20);
    EXPECT_EQ(rows.first, QList<int>({19, 20}));
    // The line and its round caps span grid 1..23: grid column 0 stays clear, column 3 is drawn.
    EXPECT_TRUE(coveredRows(icon, 40, 8).second.isEmpty());
    EXPECT_FALSE(coveredRows(icon, 40, 11).first.isEmpty());
}
