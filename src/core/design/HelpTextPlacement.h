#pragma once

#include "design/NotchShape.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a help text goes beside its control: centred above it, or below when above would run
// past the top of its area, and moved sideways only as far as needed to lie `margin` clear
// inside the area's drawn outline (the panel's body: its sides inset by the top fillets, its
// bottom corners rounded). The control and the result are in the area's coordinates. When
// nothing fits (a text wider or taller than the area), the text is centred above or below and
// starts at the left margin.
namespace HelpTextPlacement {
QPointF place(const QRectF &control, const QSizeF &text, const QRectF &area, const NotchShape &outline, double margin,
              double gap);
}
