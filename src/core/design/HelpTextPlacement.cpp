#include "HelpTextPlacement.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

QPointF HelpTextPlacement::place(const QRectF &control, const QSizeF &text, const QRectF &area,
                                 const NotchShape &outline, double margin, double gap)
{
    return place(Request{control, text, area, outline, margin, gap, {}, {Side::Above, Side::Below}});
}

QPointF HelpTextPlacement::place(const Request &r)
{
    const double width = r.text.width();
    const double height = r.text.height();
    const double inset = r.outline.effectiveRadii(r.area).top;
    const double lowest = r.area.left() + inset + r.margin;
    const double highest = std::max(lowest, r.area.right() - inset - r.margin - width);
    const double centred = std::clamp(r.control.center().x() - width / 2, lowest, highest);
    const double above = r.control.top() - r.gap - height;
    const double below = r.control.bottom() + r.gap;

    // The top edge is the screen's: the text may touch it, but keeps the margin elsewhere.
    const QPainterPath shape = r.outline.path(r.area);
    const double touch = 1.0 / 64; // the text may touch the line it keeps to
    const auto fits = [&](QPointF at) {
        return at.y() >= r.area.top()
               && shape.contains(QRectF(at.x() - r.margin, at.y(), width + 2 * r.margin, height + r.margin)
                                     .adjusted(touch, touch, -touch, -touch));
    };
    const auto clear = [&](QPointF at) {
        const QRectF spot(at, r.text);
        return std::none_of(r.others.begin(), r.others.end(), [&](const QRectF &other) {
            return spot.intersected(other).width() > touch && spot.intersected(other).height() > touch;
        });
    };

    // The spots along one side, nearest first, while the text still spans some of its control:
    // above and below, sideways within the area's straight sides; left and right, up and down.
    // To fit at all, above and below also go on towards the area's middle as far as that (only a
    // rounded bottom corner pushes a text that already lies between the straight sides).
    const double middle = r.area.center().x() - width / 2;
    const auto spots = [&](Side side, bool toTheMiddle) {
        QList<QPointF> list;
        if (side == Side::Above || side == Side::Below) {
            const double y = side == Side::Above ? above : below;
            const double inward = middle >= centred ? 1 : -1;
            const int steps = int(std::ceil(std::abs(middle - centred)));
            const auto beside = [&](double x) {
                return x < r.control.right() && x + width > r.control.left() && x >= lowest && x <= highest;
            };
            list.append({centred, y});
            for (int i = 1;; ++i) {
                const double in = i >= steps ? middle : centred + inward * i;
                const double out = centred - inward * i;
                const bool takesIn = i <= steps && (toTheMiddle || beside(in));
                const bool takesOut = beside(out);
                if (!takesIn && !takesOut)
                    break;
                if (takesIn)
                    list.append({in, y});
                if (takesOut)
                    list.append({out, y});
            }
        } else {
            const double x = side == Side::Left ? r.control.left() - r.gap - width : r.control.right() + r.gap;
            const double y = r.control.center().y() - height / 2;
            list.append({x, y});
            for (int i = 1;; ++i) {
                const bool up = y - i + height > r.control.top();
                const bool down = y + i < r.control.bottom();
                if (!up && !down)
                    break;
                if (up)
                    list.append({x, y - i});
                if (down)
                    list.append({x, y + i});
            }
        }
        return list;
    };

    for (const Side side : r.sides) {
        for (const QPointF &at : spots(side, false)) {
            if (fits(at) && clear(at))
                return at;
        }
    }
    // Every spot covers a control: where the text fits, as if none were there.
    for (const Side side : r.sides) {
        for (const QPointF &at : spots(side, true)) {
            if (fits(at))
                return at;
        }
    }
    return {centred, above >= r.area.top() || below + height > r.area.bottom() ? above : below};
}
