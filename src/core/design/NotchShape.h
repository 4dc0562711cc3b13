#pragma once

#include <QPainterPath>
#include <QRectF>

// Outline of the notch body: the top edge spans the whole rectangle and curves inward at both
// top corners into a narrower body with rounded bottom corners, so the body seems to grow out
// of the screen's top edge. Closed: (6, 10); open: (11, 22).
struct NotchShape {
    double topFillet = 0;
    double bottomRadius = 0;

    struct Radii {
        double top = 0;
        double bottom = 0;
    };
    // The radii actually drawn in `r`, after clamping to its size.
    Radii effectiveRadii(const QRectF &r) const;
    QPainterPath path(const QRectF &r) const;

    // The pair interpolated by an open/close animation, both radii together.
    static NotchShape interpolated(const NotchShape &from, const NotchShape &to, double progress);

    friend bool operator==(const NotchShape &, const NotchShape &) = default;
};
