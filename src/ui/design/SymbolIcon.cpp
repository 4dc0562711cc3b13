/*
 * Draws a named glyph, made of stroked and filled paths, centred in the item, with an optional
 * blurred glow beneath it. Setting the symbol looks its glyph up once; paint then parses the path
 * strings and scales them from a 24-unit grid to the icon's size. The glow settings also decide
 * how the item is painted, so their setters go through glowChanged rather than straight to
 * changed.
 */
#include "SymbolIcon.h"

#include "SVGPath.h"
#include "SoftBlur.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QQuickWindow>

namespace {
// Appends each string to one path, so the parts are stroked or filled together in a single call.
QPainterPath pathOf(const QStringList &paths)
{
    QPainterPath path;
    for (const QString &d : paths)
        SVGPath::parse(d, path);
    return path;
}
}

SymbolIcon::SymbolIcon(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void SymbolIcon::changed()
{
    update();
    Q_EMIT appearanceChanged();
}

void SymbolIcon::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    m_glyph = SymbolGlyphs::glyph(symbol);
    changed();
}

void SymbolIcon::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    // The implicit size follows before the change is announced, so listeners see both values
    // agree.
    setImplicitSize(size, size);
    changed();
}

void SymbolIcon::setWeight(qreal weight)
{
    if (qFuzzyCompare(m_weight, weight))
        return;
    m_weight = weight;
    changed();
}

void SymbolIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    changed();
}

void SymbolIcon::setGlowColor(const QColor &color)
{
    if (m_glowColor == color)
        return;
    m_glowColor = color;
    glowChanged();
}

void SymbolIcon::setGlowRadius(qreal radius)
{
    if (qFuzzyCompare(m_glowRadius, radius))
        return;
    m_glowRadius = radius;
    glowChanged();
}

// The condition must match the one in paint, so that the item is buffered exactly when a glow is
// drawn.
void SymbolIcon::glowChanged()
{
    // A blurred glow is too costly to run on every redraw of the icon's area.
    setPainting(m_glowColor.alpha() > 0 && m_glowRadius > 0 ? Painting::Buffered : Painting::Direct);
    changed();
}

// Gives the glyph's whole silhouette as one outline, in glyph units, so that the glow blurs a
// single shape.
QPainterPath SymbolIcon::inkPath(const SymbolGlyph &glyph, qreal weight)
{
    QPainterPathStroker stroker;
    stroker.setWidth(weight);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath ink = stroker.createStroke(pathOf(glyph.strokes));
    // Winding fill keeps areas where strokes overlap solid, where the odd-even rule could leave
    // holes.
    ink.setFillRule(Qt::WindingFill);
    return ink.united(pathOf(glyph.fills));
}

void SymbolIcon::paint(QPainter *painter)
{
    if (m_glyph.isEmpty() || m_size <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF origin((width() - m_size) / 2, (height() - m_size) / 2);
    // A size of 36 gives a scale of 1.5. The weight is in glyph units too, so a weight of 2 is
    // drawn 3 units wide.
    const qreal scale = m_size / 24;

    if (m_glowColor.alpha() > 0 && m_glowRadius > 0) {
        QTransform toItem;
        toItem.translate(origin.x(), origin.y());
        toItem.scale(scale, scale);
        // The shape is mapped to item coordinates before the blur, so the glow radius doesn't grow
        // with the icon's scale.
        const QPainterPath shape = toItem.map(inkPath(m_glyph, m_weight));
        const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        // The image is as large as the item, so a glow reaching past the item's edges is cut off
        // there.
        const QImage glow = SoftBlur::shadow(shape, m_glowColor, m_glowRadius, QSizeF(width(), height()), dpr);
        painter->drawImage(QRectF(0, 0, width(), height()), glow);
    }

    // The painter is transformed only after the glow, which is already in item coordinates and
    // would otherwise be moved and scaled twice.
    painter->translate(origin);
    painter->scale(scale, scale);
    if (!m_glyph.fills.isEmpty()) {
        // Without a pen the filled parts keep their exact outline and aren't thickened by the
        // weight.
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawPath(pathOf(m_glyph.fills));
    }
    if (!m_glyph.strokes.isEmpty()) {
        painter->setPen(QPen(m_color, m_weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(pathOf(m_glyph.strokes));
    }
}
