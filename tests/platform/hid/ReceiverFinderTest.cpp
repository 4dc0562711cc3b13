#include "ReceiverFinder.h"

#include <gtest/gtest.h>

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The three interfaces of a Logitech receiver: keyboard, mouse and consumer keys, and the
// vendor page carrying HID++ short (0x10) and long (0x11) reports.
const QByteArray keyboardInterface =
    hex("05 01 09 06 a1 01 05 07 19 e0 29 e7 15 00 25 01 75 01 95 08 81 02 95 01 75 08 81 01 95 05 75 01 05 08"
        "19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 26 ff 00 05 07 19 00 2a ff 00 81 00 c0");
const QByteArray mouseInterface =
    hex("05 01 09 02 a1 01 85 02 09 01 a1 00 05 09 19 01 29 10 15 00 25 01 95 10 75 01 81 02 05 01 16 01 f8"
        "26 ff 07 75 0c 95 02 09 30 09 31 81 06 15 81 25 7f 75 08 95 01 09 38 81 06 c0 c0"
        "05 0c 09 01 a1 01 85 03 75 10 95 02 15 01 26 ff 02 19 01 2a ff 02 81 00 c0");
const QByteArray hidppInterface =
    hex("06 00 ff 09 01 a1 01 85 10 75 08 95 06 15 00 26 ff 00 09 01 81 00 09 01 91 00 c0"
        "06 00 ff 09 02 a1 01 85 11 75 08 95 13 15 00 26 ff 00 09 02 81 00 09 02 91 00 c0");
}

TEST(ReceiverFinder, UsagePagesInDescriptors)
{
    const struct {
        QByteArray descriptor;
        bool vendorPage;
    } cases[] = {
        {keyboardInterface, false},
        {mouseInterface, false},
        {hidppInterface, true},
        // Four data bytes say the same page.
        {hex("07 00 ff 00 00 09 01"), true},
        // The bytes of a usage page inside a long item's data are data, not an item.
        {hex("fe 03 10 06 00 ff 05 01"), false},
        // An item cut short ends the walk.
        {hex("05 01 06 00"), false},
        {hex("fe"), false},
        {QByteArray(), false},
        // A usage (local, tag 0) with the same value is not a page.
        {hex("0a 00 ff"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReceiverFinder::declaresUsagePage(c.descriptor, ReceiverFinder::vendorPage), c.vendorPage)
            << c.descriptor.toHex(' ').toStdString();
}

TEST(ReceiverFinder, OnlyTheHidppInterfaceOfALogitechUsbDevice)
{
    const QString logitech = QStringLiteral("0003:0000046D:0000C52B");
    const struct {
        ReceiverFinder::Candidate candidate;
        bool chosen;
    } cases[] = {
        {{QStringLiteral("usb"), QStringLiteral("usb_interface"), logitech, hidppInterface}, true},
        {{QStringLiteral("usb"), QStringLiteral("usb_interface"), logitech, keyboardInterface}, false},
        {{QStringLiteral("usb"), QStringLiteral("usb_interface"), logitech, mouseInterface}, false},
        {{QStringLiteral("usb"), QStringLiteral("usb_interface"), QStringLiteral("0003:00001532:00000084"),
          hidppInterface},
         false},
        // A paired device's own HID node hangs below the receiver's HID device, not on USB.
        {{QStringLiteral("hid"), QString(), QStringLiteral("0003:0000046D:00004082"), hidppInterface}, false},
        {{QStringLiteral("usb"), QStringLiteral("usb_device"), logitech, hidppInterface}, false},
        // Over Bluetooth (uhid): not a receiver.
        {{QString(), QString(), QStringLiteral("0005:0000046D:0000B023"), hidppInterface}, false},
        {{QStringLiteral("usb"), QStringLiteral("usb_interface"), QStringLiteral("garbage"), hidppInterface}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReceiverFinder::isReceiver(c.candidate), c.chosen) << c.candidate.hidId.toStdString();
    EXPECT_EQ(ReceiverFinder::vendorOf(QStringLiteral("0003:0000046D:0000C52B")), 0x046d);
    EXPECT_EQ(ReceiverFinder::vendorOf(QStringLiteral("0003:0001046D:0000C52B")), std::nullopt);
    EXPECT_EQ(ReceiverFinder::vendorOf(QStringLiteral("0003:046D")), std::nullopt);
}
