#pragma once

#include <QPainterPath>
#include <QRectF>

// Rounded rectangles with continuous (curvature-continuous) corners, the smooth rounding the
// panel's cards, tiles and plates use. A radius too large for the smooth corner falls back to
// circular corners of at most half the shorter side, so capsules stay capsules.
namespace ContinuousCorners {
QPainterPath roundedRect(const QRectF &rect, double radius);
// True when `radius` fits the smooth corner curve in `rect` (otherwise circular corners are drawn).
bool fits(const QRectF &rect, double radius);
}
