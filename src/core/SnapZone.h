#pragma once

#include "NotchGeometry.h"

#include <QList>
#include <QMetaType>
#include <QRectF>
#include <QString>

#include <utility>

// The twelve window-snapping layouts, in declaration order. Lives here rather than with the
// window snapper because the panel's view model holds the zone under a dragged window.
enum class SnapZone {
    leftHalf,
    maximize,
    topLeft,
    bottomLeft,
    center,
    rightHalf,
    topRight,
    bottomRight,
    leftThird,
    leftTwoThirds,
    rightTwoThirds,
    rightThird,
};

namespace SnapZones {
const QList<SnapZone> &allCases();
// The tile's tooltip.
QString help(SnapZone zone);
// The layout as fractions of the target screen's available area, y from the top edge.
QRectF unitRect(SnapZone zone);
}

// Where the twelve tiles sit in the open panel while snapping: panel coordinates (origin at its
// top left, y downwards), the panel taken as 660 wide; a block of tiles on each side of the notch.
namespace SnapLayout {
constexpr double tileWidth = 76;
constexpr double tileHeight = 42;
QList<std::pair<SnapZone, QRectF>> tiles(const NotchLayout &layout);
}

Q_DECLARE_METATYPE(SnapZone)
