#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>

namespace Sparkline {
using Domain = std::pair<double, double>;
// The series laid out in `size`: first point on the left edge, last on the right, the scale
// kept 1.5 pixels inside the top and bottom edges. Fewer than two values give no points.
QList<QPointF> points(const QList<double> &values, const QSizeF &size, std::optional<Domain> domain = std::nullopt);
// The closed area under `points`, down to `height`.
QPainterPath area(const QList<QPointF> &points, double height);
// The line through `points`.
QPainterPath line(const QList<QPointF> &points);
}

namespace GaugeRing {
enum class Load { none, ok, warn, high };
Load load(std::optional<double> fraction);
// The fraction the ring shows: 0...1, absent/negative/NaN → 0.
double ringFraction(std::optional<double> fraction);
// Centre text: the rounded percentage ("55"), or "—" without a value.
QString valueText(std::optional<double> fraction);
}
