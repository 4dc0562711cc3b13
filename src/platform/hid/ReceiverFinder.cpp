/*
 * Judges a hidraw node from texts and descriptor bytes the caller has already gathered, touching
 * no device. All tests must pass: a USB interface as parent, the right vendor, and the vendor
 * usage page in the descriptor, whose walk runs last.
 */
#include "ReceiverFinder.h"

#include <QStringList>

namespace ReceiverFinder {

std::optional<quint16> vendorOf(const QString &hidId)
{
    const QStringList parts = hidId.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok = false;
    const uint vendor = parts.at(1).toUInt(&ok, 16);
    // A vendor is 16 bits, so a larger value is refused rather than cut; 0000046D gives 0x046d.
    if (!ok || vendor > 0xffff)
        return std::nullopt;
    return quint16(vendor);
}

bool declaresUsagePage(const QByteArray &descriptor, quint32 page)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(descriptor.constData());
    const qsizetype n = descriptor.size();
    qsizetype i = 0;
    while (i < n) {
        const quint8 prefix = bytes[i];
        if (prefix == 0xfe) {
            // Long item: size, tag, then data.
            if (i + 2 >= n)
                return false;
            i += 3 + bytes[i + 1];
            continue;
        }
        const qsizetype size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (i + 1 + size > n)
            return false;
        // Usage Page: a global item (type 1) with tag 0.
        if ((prefix & 0xfc) == 0x04) {
            // Data bytes are little-endian: the item 06 00 FF has size 2 and gives 0x00 | 0xff <<
            // 8 = 0xff00.
            quint32 value = 0;
            for (qsizetype b = 0; b < size; ++b)
                value |= quint32(bytes[i + 1 + b]) << (8 * b);
            if (value == page)
                return true;
        }
        i += 1 + size;
    }
    return false;
}

bool isReceiver(const Candidate &candidate)
{
    return candidate.parentSubsystem == QLatin1String("usb") && candidate.parentType == QLatin1String("usb_interface")
           && vendorOf(candidate.hidId) == logitechVendor && declaresUsagePage(candidate.descriptor, vendorPage);
}

}
