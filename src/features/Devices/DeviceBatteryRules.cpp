/*
 * Stateless rules that turn a device's name, type and levels into what the battery list and the
 * Bluetooth screen show. The summary level is the central one: the summary text, the row
 * percentages and the low notice all rest on it.
 */
#include "DeviceBatteryRules.h"

#include <algorithm>

std::optional<int> DeviceRecord::summaryLevel() const
{
    if (single)
        return single;
    // With both earbuds known the emptier one counts: 40 and 55 give 40. With left 40, no right
    // and the case at 90 the answer is still 40, as the case is used only when neither earbud has
    // a level.
    if (left && right)
        return std::min(*left, *right);
    if (left)
        return left;
    if (right)
        return right;
    return caseLevel;
}

namespace DeviceRules {

QString normalize(const QString &text)
{
    // Upper-casing comes first because the ranges below cover only capitals. Full-width digits are
    // kept as they are, not turned into ASCII, so the two forms of one address stay different
    // texts.
    const QString upper = text.toUpper();
    QString digits;
    for (const QChar c : upper) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F');
        const bool fullWidth = (u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF26);
        if (ascii || fullWidth)
            digits.append(c);
    }
    return digits;
}

DeviceKind kindFor(const QString &name, const std::optional<QString> &minor)
{
    // The name is tested before the minor type, so such a device is recognised even when no type
    // is given.
    if (name.toLower().contains(QLatin1String("airpod")))
        return DeviceKind::airpods;
    if (!minor)
        return DeviceKind::generic;
    const QString m = minor->toLower();
    if (m == QLatin1String("headphones") || m == QLatin1String("headset"))
        return DeviceKind::headphones;
    if (m == QLatin1String("mouse"))
        return DeviceKind::mouse;
    if (m == QLatin1String("keyboard"))
        return DeviceKind::keyboard;
    if (m == QLatin1String("trackpad"))
        return DeviceKind::trackpad;
    return DeviceKind::generic;
}

QString symbolFor(const QString &name, DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::airpods: {
        const QString lower = name.toLower();
        // Checked before "pro", so a name containing both gets the airpodsmax symbol.
        if (lower.contains(QLatin1String("max")))
            return QStringLiteral("airpodsmax");
        if (lower.contains(QLatin1String("pro")))
            return QStringLiteral("airpodspro");
        return QStringLiteral("airpods");
    }
    case DeviceKind::headphones:
        return QStringLiteral("headphones");
    case DeviceKind::mouse:
        return QStringLiteral("computermouse.fill");
    case DeviceKind::keyboard:
        return QStringLiteral("keyboard.fill");
    case DeviceKind::trackpad:
        return QStringLiteral("rectangle.fill");
    // Listed instead of using a default, so compilers that check enum switches can point out a
    // newly added kind.
    case DeviceKind::generic:
        break;
    }
    return QStringLiteral("dot.radiowaves.left.and.right");
}

QString summaryText(const DeviceRecord &device)
{
    const std::optional<int> level = device.summaryLevel();
    if (!level)
        return {};
    return QString::number(*level) + u'%';
}

QString rawText(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::airpods:
        return QStringLiteral("airpods");
    case DeviceKind::headphones:
        return QStringLiteral("headphones");
    case DeviceKind::mouse:
        return QStringLiteral("mouse");
    case DeviceKind::keyboard:
        return QStringLiteral("keyboard");
    case DeviceKind::trackpad:
        return QStringLiteral("trackpad");
    case DeviceKind::generic:
        break;
    }
    return QStringLiteral("generic");
}

std::optional<DeviceKind> kindFromRaw(const QString &raw)
{
    // Searches rawText() itself, so both directions share one table and its texts must stay
    // distinct. A new kind has to be added to this list too, or its text will not read back. The
    // match is exact: "Mouse" gives nothing.
    for (DeviceKind kind : {DeviceKind::airpods, DeviceKind::headphones, DeviceKind::mouse, DeviceKind::keyboard,
                            DeviceKind::trackpad, DeviceKind::generic}) {
        if (rawText(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

}
