#include "MenuPlacement.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Along one axis: from the anchor, else back from it, else as near it as the room allows.
double along(double anchor, double size, double low, double high)
{
    if (anchor >= low && anchor + size <= high)
        return anchor;
    if (anchor - size >= low && anchor <= high)
        return anchor - size;
    return std::clamp(anchor, low, high - size);
}
}

QRectF MenuPlacement::place(QPointF anchor, QSizeF menu, const QRectF &area, const NotchShape &outline, double margin)
{
    const double inset = outline.effectiveRadii(area).top;
    const double left = area.left() + inset + margin;
    const double right = std::max(left, area.right() - inset - margin);
    const double top = area.top() + margin;
    const double bottom = std::max(top, area.bottom() - margin);
    const double width = std::clamp(menu.width(), 0.0, right - left);
    const double height = std::clamp(menu.height(), 0.0, bottom - top);
    const double x = along(anchor.x(), width, left, right);
    const double y = along(anchor.y(), height, top, bottom);

    // Between the straight sides and above the bottom, only a rounded bottom corner can still
    // cut the menu: move it towards the middle, else up, else (as wide as the body) make it
    // shorter, a pixel at a time, as little as it must.
    const QPainterPath shape = outline.path(area);
    const double touch = 1.0 / 64; // the menu may touch the line it keeps to
    const auto fits = [&](double atX, double atY, double tall) {
        return shape.contains(
            QRectF(atX - margin, atY, width + 2 * margin, tall + margin).adjusted(touch, touch, -touch, -touch));
    };
    if (fits(x, y, height))
        return {x, y, width, height};
    const int steps = int(std::ceil(outline.effectiveRadii(area).bottom));
    const double middle = area.center().x() - width / 2;
    for (int i = 1; i <= steps; ++i) {
        const double movedX = middle >= x ? std::min(x + i, middle) : std::max(x - i, middle);
        if (fits(movedX, y, height))
            return {movedX, y, width, height};
    }
    for (int i = 1; i <= steps && y - i >= top; ++i) {
        if (fits(x, y - i, height))
            return {x, y - i, width, height};
    }
    for (int i = 1; i <= steps && i < height; ++i) {
        if (fits(x, y, height - i))
            return {x, y, width, height - i};
    }
    return {x, y, width, height};
}
