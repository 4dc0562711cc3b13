/*
 * Builds the connect and low-battery notices from a device record and checks the LiveActivity each
 * one carries: id, priority, duration, and the properties handed to the leading and trailing QML
 * views. A second test joins two separate tables, making sure that the symbol names chosen by
 * DeviceRules have a glyph to draw.
 */
#include "DS.h"
#include "DeviceBatteryRules.h"
#include "DeviceFlash.h"
#include "SymbolGlyphs.h"

#include <gtest/gtest.h>

TEST(DeviceFlash, BothNotices)
{
    DeviceRecord pods;
    pods.name = QStringLiteral("AirPods Pro");
    pods.kind = DeviceKind::airpods;
    pods.symbol = QStringLiteral("airpodspro");
    pods.left = 80;
    pods.right = 70;
    pods.caseLevel = 100;

    // The connect notice shows the record's summary, the lower ear: 80 and 70 give "70%", and the
    // case at 100 is left out. The low notice shows the level passed in, 7, not the record's 70.
    // An empty record still gives a notice, with empty text.
    const struct {
        DeviceFlash::Notice notice;
        const char *id;
        int priority;
        double seconds;
        QColor tint;
        const char *text;
    } cases[] = {
        {DeviceFlash::connected(pods), "device.connect", 88, 6.0, DS::textPrimary(), "70%"},
        {DeviceFlash::low(pods, 7), "device.low", 91, 5.0, DS::warningOrange(), "7%"},
        {DeviceFlash::connected(DeviceRecord{}), "device.connect", 88, 6.0, DS::textPrimary(), ""},
    };
    for (const auto &c : cases) {
        const LiveActivity &a = c.notice.activity;
        EXPECT_EQ(a.id, QLatin1String(c.id));
        EXPECT_EQ(a.priority, c.priority);
        EXPECT_EQ(a.wingWidth, 78);
        EXPECT_EQ(c.notice.seconds, c.seconds);
        EXPECT_FALSE(a.onTap);
        // Only the end of the URL is compared, so the prefix in front of it may change.
        EXPECT_TRUE(a.leading.source.toString().endsWith(QLatin1String("/bluetooth/DeviceFlashLeading.qml")));
        EXPECT_TRUE(a.trailing.source.toString().endsWith(QLatin1String("/bluetooth/DeviceFlashTrailing.qml")));
        // Both sides must carry the same tint, read back from the variant as a QColor.
        EXPECT_EQ(a.leading.properties.value(QStringLiteral("tint")).value<QColor>(), c.tint);
        EXPECT_EQ(a.trailing.properties.value(QStringLiteral("tint")).value<QColor>(), c.tint);
        EXPECT_EQ(a.trailing.properties.value(QStringLiteral("text")).toString(), QLatin1String(c.text));
    }
    EXPECT_EQ(cases[0].notice.activity.leading.properties.value(QStringLiteral("symbol")),
              QStringLiteral("airpodspro"));
}

// AirPods need three names because the name picks their symbol; one device is enough for each
// other kind.
TEST(DeviceFlash, EverySymbolADeviceCanHaveIsDrawn)
{
    const struct {
        const char *name;
        DeviceKind kind;
    } devices[] = {{"AirPods Max", DeviceKind::airpods}, {"AirPods Pro", DeviceKind::airpods},
                   {"AirPods", DeviceKind::airpods},     {"Cans", DeviceKind::headphones},
                   {"Mouse", DeviceKind::mouse},         {"Keys", DeviceKind::keyboard},
                   {"Pad", DeviceKind::trackpad},        {"Pen", DeviceKind::generic}};
    for (const auto &d : devices) {
        const QString symbol = DeviceRules::symbolFor(QString::fromLatin1(d.name), d.kind);
        EXPECT_FALSE(SymbolGlyphs::glyph(symbol).isEmpty()) << symbol.toStdString();
    }
}
