#pragma once

#include "NotchGeometry.h"

#include <QList>
#include <QMetaType>
#include <QRect>
#include <QRectF>
#include <QSizeF>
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
// Where a window snapped to the zone goes: its frame on `visibleFrame` (the screen's work
// area, global coordinates), each of x, y, width and height rounded half away from zero.
QRect frameOn(SnapZone zone, const QRectF &visibleFrame);
}

// Where the twelve tiles sit in the open panel while snapping: panel coordinates (origin at its
// top left, y downwards), the panel taken as 660 wide; a block of tiles on each side of the notch.
namespace SnapLayout {
constexpr double tileWidth = 76;
constexpr double tileHeight = 42;
QList<std::pair<SnapZone, QRectF>> tiles(const NotchLayout &layout);
// A tile's miniature: the zone's block inside a screen outline of `area`, 1.5 clear of the
// outline on each side it touches and never smaller than 3 x 3.
QRectF miniBlock(SnapZone zone, const QSizeF &area);

// Every snapping rectangle is half-open: a point on its left or top edge is inside, on its
// right or bottom edge outside.
bool contains(const QRectF &rect, const QPointF &point);
// The band along the top of a screen where a dragged window opens the panel in snap mode
// (global coordinates): centred on the notch, at least half the screen wide and 150 high.
QRectF activationZone(const NotchGeometry &geometry);
// Around the open panel (`openSize`): 60 wider on each side and 70 longer downwards. Between
// tiles, a pointer here keeps snap mode.
QRectF panelZone(const NotchGeometry &geometry, const QSizeF &openSize);
}

Q_DECLARE_METATYPE(SnapZone)
