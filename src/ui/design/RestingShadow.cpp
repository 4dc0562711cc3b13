#include "RestingShadow.h"

#include "SoftBlur.h"
#include "design/NotchShape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Where the blur of a shape is the same along one axis: from `from` to `to` (logical pixels,
// padding included), or empty when the shape is too short to have such a stretch.
struct Band {
    double from = 0;
    double to = 0;
    bool exists() const { return to - from >= 1; }
};

// The radii `s`'s outline is drawn with (a negative bottom radius draws square corners).
NotchShape::Radii drawnRadii(const RestingShadow::Shape &s)
{
    return NotchShape{s.topFillet, s.bottomRadius}.effectiveRadii(QRectF(QPointF(), s.outline));
}

Band horizontalBand(const RestingShadow::Shape &s)
{
    // The top fillet and the bottom corner together reach f + r in from each side.
    const auto [fillet, bottom] = drawnRadii(s);
    const double corner = fillet + bottom + SoftBlur::reach(s.sigma);
    return {s.padding + corner, s.padding + s.outline.width() - corner};
}

Band verticalBand(const RestingShadow::Shape &s)
{
    const auto [fillet, bottom] = drawnRadii(s);
    const double reach = SoftBlur::reach(s.sigma);
    return {s.padding + s.offsetY + fillet + reach, s.padding + s.offsetY + s.outline.height() - bottom - reach};
}

// `s`'s outline made `outline` big, where `s` places its body in its padded image.
QPainterPath outlinePath(const RestingShadow::Shape &s, const QSizeF &outline)
{
    const QRectF body(s.padding, s.padding, outline.width(), outline.height());
    return NotchShape{s.topFillet, s.bottomRadius}.path(body).translated(0, s.offsetY);
}

// The size of `s`'s image, padding included (logical pixels).
QSizeF padded(const RestingShadow::Shape &s)
{
    return {s.outline.width() + 2 * s.padding, s.outline.height() + 2 * s.padding};
}

// The fraction of the device resolution a moving outline is blurred at when nothing rests to
// stretch: two device pixels of blur still spread each coarse pixel smoothly over its neighbours.
double coarseScale(const RestingShadow::Shape &s)
{
    return std::clamp(2.0 / (s.sigma * s.dpr), 0.25, 1.0);
}

bool sameLook(const RestingShadow::Shape &a, const RestingShadow::Shape &b)
{
    return a.topFillet == b.topFillet && a.bottomRadius == b.bottomRadius && a.sigma == b.sigma
           && a.offsetY == b.offsetY && a.padding == b.padding && a.dpr == b.dpr;
}

// Source (in the kept image) and target spans (device pixels) of one axis: a copied start, a
// stretched middle line and a copied end; or one scaled span where the axis has no band.
struct Span {
    int sourceFrom, sourceTo;
    double targetFrom, targetTo;
};

template <typename Axis>
std::vector<Span> spans(const Axis &axis, double targetLength)
{
    const int kept = axis.kept();
    const std::vector<Span> scaled{{0, kept, 0, targetLength}};
    if (!axis.hasBand())
        return scaled;
    // Everything before the band and everything after it are copied; the band's one line fills
    // the rest, whether the target is longer or shorter than the blur.
    const int tail = axis.length - axis.bandTo;
    const double end = std::round(targetLength);
    if (end - tail < axis.bandFrom)
        return scaled; // too short for the corners (a moving shape only)
    return {{0, axis.bandFrom, 0, double(axis.bandFrom)},
            {axis.bandFrom, axis.bandFrom + 1, double(axis.bandFrom), end - tail},
            {axis.bandFrom + 1, kept, end - tail, end}};
}

// The band of `band` in device pixels, within an axis `length` long.
template <typename Axis>
Axis deviceAxis(int length, const Band &band, double dpr)
{
    if (!band.exists())
        return {length, 0, 0};
    const int from = int(std::ceil(band.from * dpr));
    const int to = std::max(from + 1, int(std::floor(band.to * dpr)));
    if (from < 0 || to >= length)
        return {length, 0, 0};
    return {length, from, to};
}

// `coverage` (Alpha8) with each band cut down to its first line.
template <typename Axis>
QImage keptLines(const QImage &coverage, const Axis &columns, const Axis &rows)
{
    Q_ASSERT(coverage.format() == QImage::Format_Alpha8);
    const auto pieces = [](const Axis &a) {
        return a.hasBand() ? std::vector<std::pair<int, int>>{{0, a.bandFrom + 1}, {a.bandTo, a.length}}
                           : std::vector<std::pair<int, int>>{{0, a.length}};
    };
    QImage kept(columns.kept(), rows.kept(), QImage::Format_Alpha8);
    int keptY = 0;
    for (const auto &[fromY, toY] : pieces(rows)) {
        for (int y = fromY; y < toY; ++y, ++keptY) {
            const uchar *source = coverage.constScanLine(y);
            uchar *target = kept.scanLine(keptY);
            for (const auto &[fromX, toX] : pieces(columns)) {
                std::copy(source + fromX, source + toX, target);
                target += toX - fromX;
            }
        }
    }
    return kept;
}

double distance2(const RestingShadow::Shape &a, const RestingShadow::Shape &b)
{
    const double d[] = {a.topFillet - b.topFillet,
                        a.bottomRadius - b.bottomRadius,
                        a.sigma - b.sigma,
                        a.offsetY - b.offsetY,
                        (a.outline.width() - b.outline.width()) / 8,
                        (a.outline.height() - b.outline.height()) / 8};
    double sum = 0;
    for (double v : d)
        sum += v * v;
    return sum;
}

// Where `x` lies between `a` (0) and `b` (1), clamped.
double progressBetween(const RestingShadow::Shape &a, const RestingShadow::Shape &b, const RestingShadow::Shape &x)
{
    const double ab[] = {b.topFillet - a.topFillet,
                         b.bottomRadius - a.bottomRadius,
                         b.sigma - a.sigma,
                         b.offsetY - a.offsetY,
                         (b.outline.width() - a.outline.width()) / 8,
                         (b.outline.height() - a.outline.height()) / 8};
    const double ax[] = {x.topFillet - a.topFillet,
                         x.bottomRadius - a.bottomRadius,
                         x.sigma - a.sigma,
                         x.offsetY - a.offsetY,
                         (x.outline.width() - a.outline.width()) / 8,
                         (x.outline.height() - a.outline.height()) / 8};
    double dot = 0, length2 = 0;
    for (int i = 0; i < 6; ++i) {
        dot += ab[i] * ax[i];
        length2 += ab[i] * ab[i];
    }
    return length2 > 0 ? std::clamp(dot / length2, 0.0, 1.0) : 0.0;
}
}

void RestingShadow::clear()
{
    m_rest.clear();
}

bool RestingShadow::matches(const Shape &entry, const Shape &shape)
{
    if (!sameLook(entry, shape))
        return false;
    auto axisExact = [](double a, double b, const Band &bandA, const Band &bandB) {
        return std::abs(a - b) < 1e-6 || (bandA.exists() && bandB.exists());
    };
    return axisExact(entry.outline.width(), shape.outline.width(), horizontalBand(entry), horizontalBand(shape))
           && axisExact(entry.outline.height(), shape.outline.height(), verticalBand(entry), verticalBand(shape));
}

RestingShadow::Entry RestingShadow::blurred(const Shape &shape, const QColor &color)
{
    ++m_blurs;
    QColor opaque = color;
    opaque.setAlpha(255);
    const double dpr = shape.dpr;
    const QSize pixels(int(std::ceil(padded(shape).width() * dpr)), int(std::ceil(padded(shape).height() * dpr)));
    const auto columns = deviceAxis<Axis>(pixels.width(), horizontalBand(shape), dpr);
    const auto rows = deviceAxis<Axis>(pixels.height(), verticalBand(shape), dpr);
    const NotchShape notch{shape.topFillet, shape.bottomRadius};
    auto coverageOf = [&](const QSizeF &outline, const QSize &size) {
        return SoftBlur::coverage(outlinePath(shape, outline), shape.sigma, size, dpr);
    };
    // Nothing changes along a band, so an outline shorter by all of each band but its kept line
    // blurs to exactly the kept lines (its far side moves by whole pixels): the corners' work only.
    const QSizeF full = shape.outline;
    const QSizeF cut(full.width() - (columns.length - columns.kept()) / dpr,
                     full.height() - (rows.length - rows.kept()) / dpr);
    const auto radii = notch.effectiveRadii(QRectF(QPointF(), full));
    const auto cutRadii = notch.effectiveRadii(QRectF(QPointF(), cut));
    QImage coverage;
    if (cutRadii.top == radii.top && cutRadii.bottom == radii.bottom)
        coverage = coverageOf(cut, QSize(columns.kept(), rows.kept()));
    else
        coverage = keptLines(coverageOf(full, pixels), columns, rows);
    return {shape, SoftBlur::tinted(coverage, opaque), opaque.rgb(), columns, rows};
}

qsizetype RestingShadow::keptBytes() const
{
    qsizetype bytes = 0;
    for (const Entry &entry : m_rest)
        bytes += entry.image.sizeInBytes();
    return bytes;
}

void RestingShadow::tint(Entry &entry, const QColor &color)
{
    if (entry.rgb == color.rgb() || entry.image.isNull())
        return;
    QPainter p(&entry.image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRect(QPoint(0, 0), entry.image.size()), QColor(color.rgb()));
    entry.rgb = color.rgb();
}

void RestingShadow::draw(QPainter *painter, const Entry &entry, const Shape &target, double opacity,
                         const QRectF &covered)
{
    if (entry.image.isNull() || opacity <= 0)
        return;
    const double dpr = entry.shape.dpr;
    const auto columns = spans(entry.columns, (target.outline.width() + 2 * target.padding) * dpr);
    const auto rows = spans(entry.rows, (target.outline.height() + 2 * target.padding) * dpr);
    painter->save();
    painter->setOpacity(painter->opacity() * opacity);
    for (const Span &row : rows) {
        for (const Span &column : columns) {
            const QRectF source(column.sourceFrom, row.sourceFrom, column.sourceTo - column.sourceFrom,
                                row.sourceTo - row.sourceFrom);
            const QRectF to(column.targetFrom / dpr, row.targetFrom / dpr, (column.targetTo - column.targetFrom) / dpr,
                            (row.targetTo - row.targetFrom) / dpr);
            // The open panel's stretched middle is most of the shadow's pixels, all under the fill.
            if (covered.contains(to))
                continue;
            // A stretched middle repeats one pixel; only a scaled whole needs smoothing.
            const bool scaled = std::abs(to.width() * dpr - source.width()) > 0.5 && source.width() > 1;
            const bool scaledRows = std::abs(to.height() * dpr - source.height()) > 0.5 && source.height() > 1;
            painter->setRenderHint(QPainter::SmoothPixmapTransform, scaled || scaledRows);
            painter->drawImage(to, entry.image, source);
        }
    }
    painter->restore();
}

void RestingShadow::drawCoarse(QPainter *painter, const Shape &shape, const QColor &color)
{
    ++m_coarseBlurs;
    QColor opaque = color;
    opaque.setAlpha(255);
    const double dpr = shape.dpr * coarseScale(shape);
    const QImage image = SoftBlur::shadow(outlinePath(shape, shape.outline), opaque, shape.sigma, padded(shape), dpr);
    painter->save();
    painter->setOpacity(painter->opacity() * color.alphaF());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // At its own size (its last coarse pixel may pass the padding), so nothing is stretched.
    painter->drawImage(QRectF(0, 0, image.width() / dpr, image.height() / dpr), image);
    painter->restore();
}

void RestingShadow::paint(QPainter *painter, const Shape &shape, const QColor &color, bool moving,
                          const QRectF &covered)
{
    if (color.alpha() == 0 || !(shape.sigma > 0) || shape.outline.isEmpty())
        return;
    const double alpha = color.alphaF();

    for (auto it = m_rest.begin(); it != m_rest.end(); ++it) {
        if (matches(it->shape, shape)) {
            std::rotate(m_rest.begin(), it, it + 1);
            tint(m_rest.front(), color);
            draw(painter, m_rest.front(), shape, alpha, covered);
            return;
        }
    }

    if (!moving) {
        m_rest.insert(m_rest.begin(), blurred(shape, color));
        if (m_rest.size() > size_t(kept))
            m_rest.pop_back();
        draw(painter, m_rest.front(), shape, alpha, covered);
        return;
    }

    if (m_rest.empty()) {
        drawCoarse(painter, shape, color);
        return;
    }
    if (m_rest.size() == 1) {
        tint(m_rest.front(), color);
        draw(painter, m_rest.front(), shape, alpha, covered);
        return;
    }
    // The pair of resting shapes the moving one passes between.
    size_t bestA = 0, bestB = 1;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t a = 0; a < m_rest.size(); ++a) {
        for (size_t b = a + 1; b < m_rest.size(); ++b) {
            const double t = progressBetween(m_rest[a].shape, m_rest[b].shape, shape);
            Shape between = m_rest[a].shape;
            auto mix = [t](double x, double y) { return x + (y - x) * t; };
            between.topFillet = mix(m_rest[a].shape.topFillet, m_rest[b].shape.topFillet);
            between.bottomRadius = mix(m_rest[a].shape.bottomRadius, m_rest[b].shape.bottomRadius);
            between.sigma = mix(m_rest[a].shape.sigma, m_rest[b].shape.sigma);
            between.offsetY = mix(m_rest[a].shape.offsetY, m_rest[b].shape.offsetY);
            between.outline = QSizeF(mix(m_rest[a].shape.outline.width(), m_rest[b].shape.outline.width()),
                                     mix(m_rest[a].shape.outline.height(), m_rest[b].shape.outline.height()));
            const double d = distance2(between, shape);
            if (d < bestDistance) {
                bestDistance = d;
                bestA = a;
                bestB = b;
            }
        }
    }
    Entry &a = m_rest[bestA];
    Entry &b = m_rest[bestB];
    tint(a, color);
    tint(b, color);
    const double t = progressBetween(a.shape, b.shape, shape);
    // Added, not layered, so the two weights sum to the shape's own opacity.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Plus);
    draw(painter, a, shape, alpha * (1 - t), covered);
    draw(painter, b, shape, alpha * t, covered);
    painter->restore();
}
