#pragma once

#include "design/NotchShape.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a help text goes beside its control: on the first of its sides (centred above it, else
// below, by default) where it lies `margin` clear inside the area's drawn outline (the panel's
// body: its sides inset by the top fillets, its bottom corners rounded) and covers none of the
// other controls the user may aim at next, slid along that side no further than needed and
// never off its control's span (towards the area's middle, out of a rounded corner, as far as
// it must). When every spot beside it covers a control, it goes on along a side, past its
// control's span, to the nearest spot that covers none (unless `withinSpan`); when every spot
// covers one, where it fits covering the least of them. The control, the other controls and the result are in the
// area's coordinates. When
// nothing fits (a text wider or taller than the area), the text is centred above or below and
// starts at the left margin.
namespace HelpTextPlacement {
enum class Side { Above, Below, Left, Right };

struct Request {
    QRectF control;
    QSizeF text;
    QRectF area;
    NotchShape outline;
    double margin = 6;
    double gap = 4;
    // What the text must not cover.
    QList<QRectF> others;
    QList<Side> sides{Side::Above, Side::Below, Side::Right, Side::Left};
    // Never off its control's span (a rail's tip names the button it lies beside): where every
    // spot there covers a control, it covers the least.
    bool withinSpan = false;
};

QPointF place(const Request &request);
QPointF place(const QRectF &control, const QSizeF &text, const QRectF &area, const NotchShape &outline, double margin,
              double gap);
}
