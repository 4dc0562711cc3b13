/*
 * Turns the snap layout into plain values a QML view can bind to. The tile list comes from
 * SnapLayout for the view model's current layout, and the zone number in each entry is what the
 * view passes back to get that tile's miniature. Nothing is stored, so call order is free.
 */
#include "SnapTiles.h"

#include "NotchViewModel.h"
#include "SnapZone.h"

QVariantList SnapTiles::tiles(const NotchViewModel *vm) const
{
    QVariantList list;
    // Without a view model there is no layout to measure, so the list is empty.
    if (!vm)
        return list;
    for (const auto &[zone, rect] : SnapLayout::tiles(vm->layout())) {
        list.append(QVariantMap{{QStringLiteral("zone"), int(zone)},
                                {QStringLiteral("x"), rect.x()},
                                {QStringLiteral("y"), rect.y()},
                                {QStringLiteral("width"), rect.width()},
                                {QStringLiteral("height"), rect.height()},
                                {QStringLiteral("help"), SnapZones::help(zone)}});
    }
    return list;
}

QRectF SnapTiles::block(int zone, double width, double height) const
{
    // The zone arrives from QML as any int, while the lookup behind miniBlock indexes a table
    // unchecked.
    if (zone < int(SnapZone::leftHalf) || zone > int(SnapZone::rightThird))
        return {};
    return SnapLayout::miniBlock(SnapZone(zone), QSizeF(width, height));
}

QVariantMap SnapTiles::look(bool hovered) const
{
    return {{QStringLiteral("fill"), hovered ? 0.17 : 0.06},
            {QStringLiteral("rim"), hovered ? 0.65 : 0.10},
            {QStringLiteral("block"), hovered ? 0.95 : 0.50},
            {QStringLiteral("scale"), hovered ? 1.07 : 1.0}};
}
