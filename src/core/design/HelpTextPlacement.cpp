#include "HelpTextPlacement.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

QPointF HelpTextPlacement::place(const QRectF &control, const QSizeF &text, const QRectF &area,
                                 const NotchShape &outline, double margin, double gap)
{
    const double width = text.width();
    const double height = text.height();
    const double inset = outline.effectiveRadii(area).top;
    const double lowest = area.left() + inset + margin;
    const double highest = std::max(lowest, area.right() - inset - margin - width);
    const double centred = std::clamp(control.center().x() - width / 2, lowest, highest);
    const double above = control.top() - gap - height;
    const double below = control.bottom() + gap;

    // The top edge is the screen's: the text may touch it, but keeps the margin elsewhere.
    const QPainterPath shape = outline.path(area);
    const double touch = 1.0 / 64; // the text may touch the line it keeps to
    const auto fits = [&](double x, double y) {
        return y >= area.top()
               && shape.contains(
                   QRectF(x - margin, y, width + 2 * margin, height + margin).adjusted(touch, touch, -touch, -touch));
    };
    // Sideways towards the middle, a pixel at a time: only a rounded bottom corner can push a
    // text that already lies between the straight sides.
    const double middle = area.center().x() - width / 2;
    const double step = middle >= centred ? 1 : -1;
    const int steps = int(std::ceil(std::abs(middle - centred)));
    for (const double y : {above, below}) {
        for (int i = 0; i <= steps; ++i) {
            const double x = i == steps ? middle : centred + step * i;
            if (fits(x, y))
                return {x, y};
        }
    }
    return {centred, above >= area.top() || below + height > area.bottom() ? above : below};
}
