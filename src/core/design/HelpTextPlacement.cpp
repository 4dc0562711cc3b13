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
    // How much of the other controls a text at `at` covers.
    const auto covered = [&](QPointF at) {
        const QRectF spot(at, r.text);
        double area = 0;
        for (const QRectF &other : r.others) {
            const QRectF both = spot.intersected(other);
            area += both.isEmpty() ? 0 : both.width() * both.height();
        }
        return area;
    };

    const double middle = r.area.center().x() - width / 2;
    // The spots along one side, nearest first. `Near`: while the text still spans some of its
    // control (above and below, sideways within the area's straight sides; left and right, up
    // and down). `Along`: on along that side as far as the area goes.
    enum class Reach { Near, Along };
    const auto spots = [&](Side side, Reach reach) {
        QList<QPointF> list;
        const bool near = reach == Reach::Near;
        if (side == Side::Above || side == Side::Below) {
            const double y = side == Side::Above ? above : below;
            const auto beside = [&](double x) {
                return x >= lowest && x <= highest
                       && (!near || (x < r.control.right() && x + width > r.control.left()));
            };
            // Towards the area's middle first (out of a rounded corner).
            const double inward = middle >= centred ? 1 : -1;
            list.append({centred, y});
            for (int i = 1;; ++i) {
                const bool in = beside(centred + inward * i);
                const bool out = beside(centred - inward * i);
                if (!in && !out)
                    break;
                if (in)
                    list.append({centred + inward * i, y});
                if (out)
                    list.append({centred - inward * i, y});
            }
        } else {
            const double x = side == Side::Left ? r.control.left() - r.gap - width : r.control.right() + r.gap;
            const double y = r.control.center().y() - height / 2;
            const auto beside = [&](double at) {
                return near ? at + height > r.control.top() && at < r.control.bottom()
                            : at >= r.area.top() && at + height <= r.area.bottom();
            };
            list.append({x, y});
            for (int i = 1;; ++i) {
                const bool up = beside(y - i);
                const bool down = beside(y + i);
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

    QList<Reach> reaches{Reach::Near};
    if (!r.withinSpan)
        reaches.append(Reach::Along);
    // Beside its control where it covers no other, else on along a side to where it covers none.
    for (const Reach reach : reaches) {
        for (const Side side : r.sides) {
            for (const QPointF &at : spots(side, reach)) {
                if (fits(at) && clear(at))
                    return at;
            }
        }
    }
    // Every spot covers a control: where it fits covering the least of them, nearest first.
    std::optional<QPointF> best;
    double least = 0;
    for (const Reach reach : reaches) {
        for (const Side side : r.sides) {
            for (const QPointF &at : spots(side, reach)) {
                const double covers = covered(at);
                if ((!best || covers < least) && fits(at)) {
                    best = at;
                    least = covers;
                }
            }
        }
    }
    if (best)
        return *best;
    return {centred, above >= r.area.top() || below + height > r.area.bottom() ? above : below};
}
