/*
 * Does the arithmetic behind two small charts. For a sparkline, points() scales the values into
 * the given size, and line() and area() turn its result into paths; area() should get the same
 * height so that it closes along the bottom edge. The gauge functions work on an optional
 * fraction, where nullopt means there is no reading.
 */
#include "Charts.h"

#include <algorithm>
#include <cmath>

namespace {
// Limited to 0...1, with NaN counting as 0.
double unit(double v)
{
    if (!(v > 0))
        return 0;
    return std::min(v, 1.0);
}
}

QList<QPointF> Sparkline::points(const QList<double> &values, const QSizeF &size, std::optional<Domain> domain)
{
    const qsizetype n = values.size();
    // A single value would also divide by zero at n - 1 below.
    if (n < 2)
        return {};
    double lo, hi;
    if (domain) {
        lo = domain->first;
        hi = domain->second;
    } else {
        const auto [mn, mx] = std::minmax_element(values.begin(), values.end());
        lo = *mn;
        hi = *mx;
    }
    double span = hi - lo;
    // Keeps small jitter from filling the whole height. The negated test also catches NaN and a
    // reversed domain.
    if (!(span >= 0.08))
        span = 0.08;
    const double w = size.width(), h = size.height();
    const double extent = std::max(h - 3, 1.0);
    QList<QPointF> result;
    result.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double x = w * double(i) / double(n - 1);
        const double u = 1 - unit((values[i] - lo) / span);
        // Leaves 1.5 clear above and below. At height 23, values 0.2 and 0.24 have their span
        // widened to 0.08 and land at y 21.5 and 11.5.
        result.append({x, 1.5 + extent * u});
    }
    return result;
}

QPainterPath Sparkline::area(const QList<QPointF> &points, double height)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first().x(), height);
    for (const QPointF &p : points)
        path.lineTo(p);
    path.lineTo(points.last().x(), height);
    path.closeSubpath();
    return path;
}

QPainterPath Sparkline::line(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

GaugeRing::Load GaugeRing::load(std::optional<double> fraction)
{
    if (!fraction)
        return Load::none;
    const double f = *fraction;
    // Negative and NaN readings count as no load.
    if (!(f >= 0))
        return Load::ok;
    if (f >= 1)
        return Load::high;
    const double p = f * 100;
    if (p < 55)
        return Load::ok;
    if (p < 80)
        return Load::warn;
    return Load::high;
}

double GaugeRing::ringFraction(std::optional<double> fraction)
{
    return fraction ? unit(*fraction) : 0;
}

QString GaugeRing::valueText(std::optional<double> fraction)
{
    if (!fraction)
        return QStringLiteral("—");
    // std::round rounds halves away from zero.
    return QString::number(qint64(std::round(unit(*fraction) * 100)));
}
