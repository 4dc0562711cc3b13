#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Which hidraw node is a receiver's HID++ interface, decided on what udev and sysfs tell of it.
namespace ReceiverFinder {
constexpr quint16 logitechVendor = 0x046d;
constexpr quint32 vendorPage = 0xff00;
// Report descriptors are at most 4 KiB (the kernel's own limit).
constexpr qsizetype maxDescriptorBytes = 4096;

struct Candidate {
    // Subsystem and type of the HID device's parent: "usb" and "usb_interface" when it sits
    // directly on a USB interface.
    QString parentSubsystem;
    QString parentType;
    // The HID device's HID_ID property, "0003:0000046D:0000C52B".
    QString hidId;
    QByteArray descriptor;
};

// The vendor of a HID_ID text, none when it is not one.
std::optional<quint16> vendorOf(const QString &hidId);
// True when a descriptor's items select the usage page `page` anywhere (short and long items
// walked by their sizes; a cut item ends the walk).
bool declaresUsagePage(const QByteArray &descriptor, quint32 page);
bool isReceiver(const Candidate &candidate);
}
