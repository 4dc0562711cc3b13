#pragma once

#include <QImage>
#include <QPainterPath>

// Gaussian-like blur (three box passes) for the few soft shadows and glows the panel draws:
// the notch body, floating overlays and accent glows. Qt Quick 6.4 has no blur effect of its own.
namespace SoftBlur {
// Pixels a blur of `sigma` reaches beyond its shape (where it has faded to nothing visible).
int reach(double sigma);
// `shape`'s coverage (Alpha8) in an image of `pixels` at `dpr`, blurred with standard deviation
// `sigma` (logical pixels): the one blur, on one byte a pixel, that `shadow` tints.
QImage coverage(const QPainterPath &shape, double sigma, const QSize &pixels, double dpr);
// `coverage` (Alpha8) as premultiplied ARGB in `color`, its alpha scaled by each coverage value.
QImage tinted(const QImage &coverage, const QColor &color);
// `shape` filled with `color`, blurred with `sigma` (all in logical units), drawn with its
// top-left at the painter's origin: an image of `size` logical pixels at `dpr`.
QImage shadow(const QPainterPath &shape, const QColor &color, double sigma, const QSizeF &size, double dpr);
}
