/*
 * Draws a set of Qt Quick items with QPainter: filled and rimmed shapes, blurred shadows, bars, a
 * line chart, a ring, a glow and a cropped image. A property setter compares, stores, then signals
 * and calls update(), and paint() later works the picture out afresh from the members and
 * boundingRect(). Two items also keep a blurred QImage beside a string key of its inputs, so that
 * a repaint with nothing changed reuses the blur. The image item differs in doing its loading in
 * setters and geometry handlers, leaving only the scaled draw to paint().
 */
#include "DesignPainters.h"

#include "AppIconProvider.h"
#include "SoftBlur.h"
#include "design/Charts.h"
#include "design/ContinuousCorners.h"
#include "design/Motion.h"
#include "design/NotchShape.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QQuickWindow>

#include <cmath>

// Defines a setter that does nothing when the value is equal to the stored one, so a binding that
// yields the same result again costs no signal and no repaint. It ends in the class's own
// changed(), which is where a class adds work of its own, such as an implicit size. Setters that
// need another signal or a conditional repaint are written by hand.
#define HALYN_SETTER(Class, setter, member, Type)                                                                      \
    void Class::setter(Type value)                                                                                     \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        changed();                                                                                                     \
    }

namespace {
// Device pixels per logical pixel where the painter draws: the device's ratio times any scale
// the painter already carries, so offscreen layers are made at the resolution they end up at.
double devicePixelRatio(QPainter *painter)
{
    // A painter without a device counts as ratio 1.
    const double device = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Only the horizontal scale is read, and its sign is dropped so that mirroring does not
    // matter. A quarter turn makes m11 zero, which would give an empty layer, so zero falls back
    // to 1. Example: a device ratio of 2 under a scale of 1.5 gives 3.
    const double scale = std::abs(painter->worldTransform().m11());
    return device * (scale > 0 ? scale : 1.0);
}

// `c` faded to nothing, keeping its hue so a gradient towards it never darkens.
QColor clearOf(const QColor &c)
{
    QColor clear = c;
    clear.setAlphaF(0);
    return clear;
}

// The gradient is set in the painter's coordinates, not relative to the filled path, so a fill and
// a stroke given the same `r` shade alike at the same height.
QLinearGradient vertical(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.center().x(), r.top(), r.center().x(), r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}
}

// RoundedSurface

RoundedSurface::RoundedSurface(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

// One signal serves all the properties here, so bindings to any of them are evaluated again when
// one changes.
void RoundedSurface::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(RoundedSurface, setRadius, m_radius, qreal)
HALYN_SETTER(RoundedSurface, setColor, m_color, const QColor &)
HALYN_SETTER(RoundedSurface, setBottomColor, m_bottomColor, const QColor &)
HALYN_SETTER(RoundedSurface, setRimColor, m_rimColor, const QColor &)
HALYN_SETTER(RoundedSurface, setRimBottomColor, m_rimBottomColor, const QColor &)
HALYN_SETTER(RoundedSurface, setRimWidth, m_rimWidth, qreal)

bool RoundedSurface::contains(const QPointF &point) const
{
    // Points in the cut-off corners are outside, so hit testing matches the painted shape and not
    // the item's rectangle.
    return ContinuousCorners::roundedRect(boundingRect(), m_radius).contains(point);
}

void RoundedSurface::paint(QPainter *painter)
{
    const QRectF r = boundingRect();
    if (r.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ContinuousCorners::roundedRect(r, m_radius);
    // A valid bottom colour selects the gradient even when the top colour is fully transparent;
    // the alpha test applies to the solid fill only.
    if (m_bottomColor.isValid())
        painter->fillPath(shape, vertical(r, m_color, m_bottomColor));
    else if (m_color.alpha() > 0)
        painter->fillPath(shape, m_color);
    if (m_rimWidth > 0 && m_rimColor.alpha() > 0) {
        // Inside stroke: the shape inset by half the line width, radius reduced to match.
        const double half = m_rimWidth / 2;
        // A stroke straddles its path, so the inset puts its outer side on the item's edge.
        // Example: rim width 2 and radius 12 give an inset of 1 and a radius of 11, and the rim
        // covers the outermost 2 pixels. The radius stops at 0 when the rim is more than twice as
        // wide as the radius.
        const QRectF inner = r.adjusted(half, half, -half, -half);
        const QPainterPath rim = ContinuousCorners::roundedRect(inner, std::max(0.0, m_radius - half));
        const QColor bottom = m_rimBottomColor.isValid() ? m_rimBottomColor : clearOf(m_rimColor);
        // The gradient spans the outer rectangle `r`, not `inner`, so the rim's colours run over
        // the same height as the fill's.
        QPen pen(QBrush(vertical(r, m_rimColor, bottom)), m_rimWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter->strokePath(rim, pen);
    }
}

// SoftShadow

SoftShadow::SoftShadow(QQuickItem *parent) : PaintedItem(parent) {}

// The signal also announces `padding`, which follows from the blur and the offsets, so margins
// bound to it are updated along with the look.
void SoftShadow::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(SoftShadow, setRadius, m_radius, qreal)
HALYN_SETTER(SoftShadow, setColor, m_color, const QColor &)
HALYN_SETTER(SoftShadow, setBlur, m_blur, qreal)
HALYN_SETTER(SoftShadow, setOffsetX, m_offsetX, qreal)
HALYN_SETTER(SoftShadow, setOffsetY, m_offsetY, qreal)

qreal SoftShadow::padding() const
{
    // One value serves the four sides, so it takes the larger offset whatever its direction.
    // Example: offsets of -2 and 6 add 6 to the reach of the blur.
    return SoftBlur::reach(m_blur) + std::ceil(std::max(std::abs(m_offsetX), std::abs(m_offsetY)));
}

void SoftShadow::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    const double pad = padding();
    // Shrinking comes before moving: in a 100 by 40 item with padding 10 and offset (0, 4), the
    // shape is 80 by 20 at (10, 14). As the padding includes the larger offset, the moved shape
    // still has the blur's reach free on each side.
    const QRectF shapeRect = bounds.adjusted(pad, pad, -pad, -pad).translated(m_offsetX, m_offsetY);
    if (shapeRect.isEmpty() || m_color.alpha() == 0)
        return;
    const double dpr = devicePixelRatio(painter);
    // The key must hold every value that goes into the blurred image; an input left out would
    // leave a stale shadow on screen when it alone changes. The item's position is not an input,
    // so moving the item keeps the cache.
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                            .arg(bounds.width())
                            .arg(bounds.height())
                            .arg(dpr)
                            .arg(m_radius)
                            .arg(m_color.rgba())
                            .arg(m_blur)
                            .arg(m_offsetX)
                            .arg(m_offsetY);
    if (key != m_cacheKey) {
        // The image is made at device resolution but covers the item's logical size, so it is
        // drawn at the origin without scaling.
        m_cache =
            SoftBlur::shadow(ContinuousCorners::roundedRect(shapeRect, m_radius), m_color, m_blur, bounds.size(), dpr);
        m_cacheKey = key;
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}

// NotchShapeItem

NotchShapeItem::NotchShapeItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchShapeItem::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(NotchShapeItem, setTopFillet, m_topFillet, qreal)
HALYN_SETTER(NotchShapeItem, setBottomRadius, m_bottomRadius, qreal)
HALYN_SETTER(NotchShapeItem, setColor, m_color, const QColor &)
HALYN_SETTER(NotchShapeItem, setStrokeTop, m_strokeTop, const QColor &)
HALYN_SETTER(NotchShapeItem, setStrokeBottom, m_strokeBottom, const QColor &)
HALYN_SETTER(NotchShapeItem, setStrokeWidth, m_strokeWidth, qreal)
HALYN_SETTER(NotchShapeItem, setShadowColor, m_shadowColor, const QColor &)
HALYN_SETTER(NotchShapeItem, setShadowBlur, m_shadowBlur, qreal)
HALYN_SETTER(NotchShapeItem, setShadowOffsetY, m_shadowOffsetY, qreal)
HALYN_SETTER(NotchShapeItem, setShapePadding, m_shapePadding, qreal)

void NotchShapeItem::setMoving(bool moving)
{
    // Written by hand because it has its own signal and repaints only on coming to rest. Starting
    // to move asks for no repaint, as the picture is still right until the outline changes.
    if (m_moving == moving)
        return;
    m_moving = moving;
    Q_EMIT movingChanged();
    if (!moving)
        update(); // the exact shadow of the shape it came to rest in
}

QRectF NotchShapeItem::shapeRect() const
{
    // Padding of more than half the item's width or height turns the rectangle inside out; paint()
    // sees that as empty and draws nothing.
    const double p = m_shapePadding;
    return boundingRect().adjusted(p, p, -p, -p);
}

QPainterPath NotchShapeItem::outline() const
{
    // Built from the current members at each call, so painting and hit testing share one
    // definition of the outline.
    return NotchShape{m_topFillet, m_bottomRadius}.path(shapeRect());
}

bool NotchShapeItem::contains(const QPointF &point) const
{
    return outline().contains(point);
}

void NotchShapeItem::paint(QPainter *painter)
{
    const QRectF r = shapeRect();
    if (r.isEmpty())
        return;
    // A change inside the body (the music bars, a wing's text) repaints only its own small area.
    // Where that lies wholly in the opaque interior, away from the edges, the stroke and the
    // shadow, a plain fill is the same picture for a fraction of the path's cost.
    const QPainterPath path = outline();
    // Both conditions are needed: a translucent fill would let the shadow show through, and
    // without a clip there is no small area to test.
    if (m_color.alpha() == 255 && painter->hasClipping()) {
        // The stroke reaches half its width inside the outline, and antialiasing may touch one
        // more pixel. Example: a stroke of 1 gives a margin of 2, which the dirty area must keep
        // from the outline.
        const double edge = 1 + std::max<double>(m_strokeWidth, 0);
        // Rounded outwards to whole units, so the fill covers the clip completely and the clip
        // itself cuts off the excess.
        const QRect dirty = painter->clipBoundingRect().toAlignedRect();
        if (!dirty.isEmpty() && path.contains(QRectF(dirty).adjusted(-edge, -edge, edge, edge))) {
            painter->fillRect(dirty, m_color);
            return;
        }
    }
    if (m_shadowColor.alpha() > 0 && m_shadowBlur > 0) {
        // Carries what shapes the shadow; the colour is passed beside it. The outline goes in as a
        // size, with the padding telling where it lies in the item.
        RestingShadow::Shape shape;
        shape.topFillet = m_topFillet;
        shape.bottomRadius = m_bottomRadius;
        shape.sigma = m_shadowBlur;
        shape.offsetY = m_shadowOffsetY;
        shape.outline = r.size();
        shape.padding = m_shapePadding;
        shape.dpr = devicePixelRatio(painter);
        // Inside the fillets and above the bottom corners the fill covers every pixel (a pixel
        // in from the antialiased edge), so no shadow there can show.
        QRectF covered;
        // A translucent fill leaves `covered` null, since the shadow under the body is then
        // visible.
        if (m_color.alpha() == 255) {
            // The radii that the shape really uses on this rectangle are needed here, not the
            // requested ones. Example: a body 200 by 40 at (20, 20) with radii 6 and 10 gives x
            // from 27 to 213 and y from 20 to 49.
            const auto [t, b] = NotchShape{m_topFillet, m_bottomRadius}.effectiveRadii(r);
            covered =
                QRectF(QPointF(r.left() + t, r.top()), QPointF(r.right() - t, r.bottom() - b)).adjusted(1, 0, -1, -1);
        }
        m_shadow.paint(painter, shape, m_shadowColor, m_moving, covered);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // Painted over the shadow, and the stroke over both. The stroke is centred on the outline, so
    // half of it lies outside the body and needs some padding to show in full.
    painter->fillPath(path, m_color);
    if (m_strokeWidth > 0) {
        QPen pen(QBrush(vertical(r, m_strokeTop, m_strokeBottom)), m_strokeWidth);
        painter->strokePath(path, pen);
    }
}

// VisualizerBarsItem

VisualizerBarsItem::VisualizerBarsItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
    // Sets the implicit size for the default values, so a layout has it before any property is
    // written.
    changed();
}

void VisualizerBarsItem::changed()
{
    // There is one gap fewer than bars: 5 bars take 5 * 2.5 + 4 * 2.5 = 22.5. The test for zero
    // keeps an empty row at width 0 instead of minus one gap.
    const int n = std::max(m_barCount, 0);
    setImplicitWidth(n > 0 ? n * barWidth + (n - 1) * spacing : 0);
    setImplicitHeight(m_maxHeight);
    Q_EMIT appearanceChanged();
    update();
}

void VisualizerBarsItem::setTime(qreal t)
{
    if (t == m_time)
        return;
    m_time = t;
    Q_EMIT timeChanged();
    // The signal goes out either way, but a repaint at rest would be wasted. This relies on
    // level() giving the same heights for any time while `m_moving` is false.
    if (m_moving)
        update();
}

HALYN_SETTER(VisualizerBarsItem, setMoving, m_moving, bool)
HALYN_SETTER(VisualizerBarsItem, setBarCount, m_barCount, int)
HALYN_SETTER(VisualizerBarsItem, setMaxHeight, m_maxHeight, qreal)
HALYN_SETTER(VisualizerBarsItem, setTint, m_tint, const QColor &)

QRectF VisualizerBarsItem::barRect(int index) const
{
    // `m_maxHeight` scales the bar, while the centring uses the item's real height, so bars stay
    // in the middle of an item taller than its implicit height. Example: bar 2 starts at x = 10,
    // and a height of 8 in an item of 14 puts its top at 3.
    const double h = VisualizerBars::barHeight(VisualizerBars::level(index, m_time, m_moving), m_maxHeight);
    return QRectF(index * (barWidth + spacing), (height() - h) / 2, barWidth, h);
}

void VisualizerBarsItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_tint);
    // A count of zero or less draws nothing. A corner radius of half the width makes the ends
    // round.
    for (int i = 0; i < m_barCount; ++i)
        painter->drawRoundedRect(barRect(i), barWidth / 2, barWidth / 2);
}

// SparklineItem

SparklineItem::SparklineItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void SparklineItem::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(SparklineItem, setValues, m_values, const QList<qreal> &)
HALYN_SETTER(SparklineItem, setColor, m_color, const QColor &)
HALYN_SETTER(SparklineItem, setLineWidth, m_lineWidth, qreal)
HALYN_SETTER(SparklineItem, setHasDomain, m_hasDomain, bool)
HALYN_SETTER(SparklineItem, setDomainMin, m_domainMin, qreal)
HALYN_SETTER(SparklineItem, setDomainMax, m_domainMax, qreal)

void SparklineItem::paint(QPainter *painter)
{
    const QRectF r = boundingRect();
    // Left empty, it tells Sparkline::points() to take the scale from the values themselves.
    std::optional<Sparkline::Domain> domain;
    if (m_hasDomain)
        domain = Sparkline::Domain{m_domainMin, m_domainMax};
    const QList<QPointF> points = Sparkline::points(m_values, r.size(), domain);
    // A single point makes neither a line nor an area.
    if (points.size() < 2)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QColor top = m_color, bottom = m_color, line = m_color;
    // The factors multiply the colour's own alpha, so a translucent colour fades the whole chart
    // evenly: alpha 0.5 gives 0.13 at the top of the area and 0.425 for the line.
    top.setAlphaF(m_color.alphaF() * 0.26);
    bottom.setAlphaF(0);
    line.setAlphaF(m_color.alphaF() * 0.85);
    // The area goes first so that the line lies on top of it.
    painter->fillPath(Sparkline::area(points, r.height()), vertical(r, top, bottom));
    QPen pen(line, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->strokePath(Sparkline::line(points), pen);
}

// GaugeArcItem

GaugeArcItem::GaugeArcItem(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
}

void GaugeArcItem::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(GaugeArcItem, setFraction, m_fraction, qreal)
HALYN_SETTER(GaugeArcItem, setColor, m_color, const QColor &)
HALYN_SETTER(GaugeArcItem, setTrackColor, m_trackColor, const QColor &)
HALYN_SETTER(GaugeArcItem, setRingSize, m_ringSize, qreal)
HALYN_SETTER(GaugeArcItem, setLineWidth, m_lineWidth, qreal)

QPainterPath GaugeArcItem::arc(const QRectF &circle, double fraction)
{
    // The minimum leaves a sweep of 0.36 degrees at zero, enough for the round caps in paint() to
    // show a dot where the arc would begin.
    const double f = std::max(GaugeRing::ringFraction(fraction), 0.001);
    QPainterPath path;
    // arcTo() joins the current point to the start of the arc with a line, so the path must
    // already be at 12 o'clock or it would gain a line from the origin. A quarter then sweeps -90
    // degrees and ends at 3 o'clock.
    path.moveTo(circle.center().x(), circle.top());
    // Qt's angles run anticlockwise from 3 o'clock: 12 o'clock is 90, clockwise is negative.
    path.arcTo(circle, 90, -360 * f);
    return path;
}

void GaugeArcItem::paint(QPainter *painter)
{
    const QRectF b = boundingRect();
    // The pen straddles this circle, so the default ring of 62 with a line of 7 is 69 across,
    // before the glow.
    const QRectF circle(b.center().x() - m_ringSize / 2, b.center().y() - m_ringSize / 2, m_ringSize, m_ringSize);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_trackColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle);

    const QPainterPath path = arc(circle, m_fraction);
    // Turns the arc into a closed outline with round ends, so that one path serves as the shape to
    // blur and as the area for the gradient fill.
    QPainterPathStroker stroker;
    stroker.setWidth(m_lineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath stroke = stroker.createStroke(path);

    QColor glow = m_color;
    glow.setAlphaF(m_color.alphaF() * 0.5);
    const double dpr = devicePixelRatio(painter);
    // Holds the inputs of the glow that can change; the blur of 5 is constant and so is absent.
    // The colour enters as `glow`, after its alpha is halved. A change of track colour alone keeps
    // the cached glow.
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(b.width())
                            .arg(b.height())
                            .arg(dpr)
                            .arg(m_fraction)
                            .arg(glow.rgba())
                            .arg(m_ringSize)
                            .arg(m_lineWidth);
    if (key != m_glowKey) {
        m_glowCache = SoftBlur::shadow(stroke, glow, 5, b.size(), dpr);
        m_glowKey = key;
    }
    // The glow lies over the track and under the arc, so it tints the track without dulling the
    // arc.
    painter->drawImage(QPointF(0, 0), m_glowCache);
    QColor end = m_color;
    end.setAlphaF(m_color.alphaF() * 0.7);
    // The gradient runs across the ring's square from corner to corner, not along the arc, so the
    // fade to 0.7 depends on where a point is and not on the fraction.
    QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(1, end);
    painter->fillPath(stroke, gradient);
}

// BloomItem

BloomItem::BloomItem(QQuickItem *parent) : PaintedItem(parent) {}

void BloomItem::changed()
{
    Q_EMIT appearanceChanged();
    update();
}

HALYN_SETTER(BloomItem, setAccent, m_accent, const QColor &)
HALYN_SETTER(BloomItem, setStrength, m_strength, qreal)

void BloomItem::paint(QPainter *painter)
{
    const QRectF r = boundingRect();
    // Written as a negated comparison so that a NaN strength is refused along with zero and
    // negative ones.
    if (r.isEmpty() || !(m_strength > 0))
        return;
    auto tint = [&](double opacity) {
        QColor c = m_accent;
        // Replaces the accent's own alpha instead of multiplying it. The clamp matters for large
        // strengths: 0.4 at strength 3 would be 1.2.
        c.setAlphaF(std::clamp(opacity * m_strength, 0.0, 1.0));
        return c;
    };
    // The centre is a fraction of the item's size, but the radius is in logical pixels, so the
    // glow moves with the item and does not grow with it. The stop lists do not own their
    // elements, which live as long as `layers`; a Layer must not be kept beyond paint().
    struct Layer {
        QPointF unitCentre;
        double radius;
        std::initializer_list<std::pair<double, double>> stops; // location, opacity
        double clearAt;
    };
    // Example: in an item of 660 by 220 the first centre is (70, 70), with opacity 0.4 there, 0.15
    // at 141 pixels and nothing from 224 pixels on. The second, at about (30, 43), starts at 0.1
    // and is gone at 143 pixels.
    const Layer layers[] = {
        {{7.0 / 66, 7.0 / 22}, 320, {{0, 0.4}, {0.44, 0.15}}, 0.7},
        {{1.0 / 22, 15.0 / 77}, 220, {{0, 0.1}}, 0.65},
    };
    for (const Layer &layer : layers) {
        const QPointF centre(r.width() * layer.unitCentre.x(), r.height() * layer.unitCentre.y());
        QRadialGradient g(centre, layer.radius);
        for (auto [at, opacity] : layer.stops)
            g.setColorAt(at, tint(opacity));
        g.setColorAt(layer.clearAt, tint(0));
        // Repeats the clear stop at the end, so the gradient stays clear from `clearAt` outwards.
        g.setColorAt(1, tint(0));
        painter->fillRect(r, g);
    }
}

// RoundedImageItem

RoundedImageItem::RoundedImageItem(QQuickItem *parent) : PaintedItem(parent, Painting::Buffered)
{
    setAntialiasing(true);
}

// Makes no comparison, so each call signals and repaints. The `imageChanged` sent here also
// announces `source` and `hasImage`; setSource() and loadIcon() send no signal themselves.
void RoundedImageItem::setImage(const QImage &image)
{
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void RoundedImageItem::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    m_iconName = AppIconProvider::iconName(source);
    // Forgets the size the last icon was loaded at; otherwise an item of unchanged size would take
    // the new name for one already loaded.
    m_iconPixels = QSize();
    if (!m_iconName.isEmpty()) {
        loadIcon();
        return;
    }
    // A resource address such as qrc:/a/b.png becomes the path :/a/b.png. Other schemes and an
    // empty source leave the path empty, which clears the image, so `hasImage` turns false instead
    // of the old picture staying.
    QString path;
    if (source.isLocalFile())
        path = source.toLocalFile();
    else if (source.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + source.path();
    setImage(path.isEmpty() ? QImage() : QImage(path));
}

void RoundedImageItem::loadIcon()
{
    if (m_iconName.isEmpty())
        return;
    // The icon theme is not thread-safe: this runs on the GUI thread (setters, geometry), never
    // in paint(), which a threaded renderer calls elsewhere.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    // Example: 16 by 16 at ratio 1.5 asks for 24 by 24. A sliver that would round to 0 is raised
    // to 1, while an item without a size passes an invalid QSize.
    const QSize pixels = size().isEmpty() ? QSize() : (size() * ratio).toSize().expandedTo(QSize(1, 1));
    // An icon that gave no image is tried again at the next call, even at the same size.
    if (!m_image.isNull() && pixels == m_iconPixels)
        return;
    m_iconPixels = pixels;
    QImage image = AppIconProvider::load(qmlEngine(this), m_iconName, pixels).toImage();
    // paint() measures the image by size() and fits it to the item itself, so the image is to
    // count in plain pixels.
    image.setDevicePixelRatio(1);
    setImage(image);
}

void RoundedImageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    PaintedItem::geometryChange(newGeometry, oldGeometry);
    // A plain move leaves the pixel size alone, so it needs no reload.
    if (newGeometry.size() != oldGeometry.size())
        loadIcon();
}

void RoundedImageItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    PaintedItem::itemChange(change, value);
    // Either change can alter the device pixel ratio, and with it the icon's size in pixels, while
    // the item's logical size stays as it was. loadIcon() returns early for images that are not
    // icons.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        loadIcon();
}

void RoundedImageItem::setRadius(qreal r)
{
    if (r == m_radius)
        return;
    m_radius = r;
    Q_EMIT radiusChanged();
    update();
}

QRectF RoundedImageItem::cropFor(const QSizeF &imageSize, const QSizeF &target)
{
    // Also keeps the divisions below from dividing by zero.
    if (imageSize.isEmpty() || target.isEmpty())
        return {};
    // The larger scale is the one that covers both directions; the smaller would leave bars.
    // Example: an image of 200 by 100 in a target of 50 by 50 has scales 0.25 and 0.5, so 0.5 is
    // used and the crop is the 100 by 100 square at (50, 0).
    const double scale = std::max(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF part(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((imageSize.width() - part.width()) / 2, (imageSize.height() - part.height()) / 2), part);
}

void RoundedImageItem::paint(QPainter *painter)
{
    const QRectF r = boundingRect();
    if (m_image.isNull() || r.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip must be set before the image is drawn, as it is what rounds the corners.
    painter->setClipPath(ContinuousCorners::roundedRect(r, m_radius));
    painter->drawImage(r, m_image, cropFor(m_image.size(), r.size()));
}
