#pragma once

#include "design/NotchShape.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a menu over the panel goes, so that all of it shows: the panel's window shows only its
// drawn outline, and anything past it is cut. The menu opens with its top left at `anchor` (the
// pointer, or the point its button asks for) when it fits there, else back from the anchor
// (leftwards, upwards) as desktop menus do, else it is moved only as far as it must; always
// `margin` clear inside the area's drawn outline (the panel's body: its sides inset by the top
// fillets, its bottom corners rounded). A menu larger than that room is cut to it (its rows then
// scroll). The result is the rectangle the menu takes, in the area's coordinates.
namespace MenuPlacement {
QRectF place(QPointF anchor, QSizeF menu, const QRectF &area, const NotchShape &outline, double margin);
}
