/*
 * Paints two radial gradients of one accent colour over the whole item, the second on top of the
 * first. changed() emits the shared signal and schedules a repaint, and paint() derives both
 * layers from the accent, the strength and the current size.
 */
#include "BloomItem.h"

#include "PaintTools.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <initializer_list>
#include <utility>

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
    // Written as !(> 0) so that a NaN strength is turned away too.
    if (r.isEmpty() || !(m_strength > 0))
        return;
    auto tint = [&](double opacity) {
        QColor c = m_accent;
        // A strength above 1 can push the product out of range: 0.4 at strength 3 is held at 1.
        c.setAlphaF(std::clamp(opacity * m_strength, 0.0, 1.0));
        return c;
    };
    struct Layer {
        QPointF unitCentre;
        double radius;
        std::initializer_list<std::pair<double, double>> stops; // location, opacity
        double clearAt;
    };
    const Layer layers[] = {
        {{7.0 / 66, 7.0 / 22}, 320, {{0, 0.4}, {0.44, 0.15}}, 0.7},
        {{1.0 / 22, 15.0 / 77}, 220, {{0, 0.1}}, 0.65},
    };
    for (const Layer &layer : layers) {
        // Centres scale with the item but radii do not: at 660 by 220 the first glow sits at (70,
        // 70) and is clear from 224 outwards, 0.7 of 320.
        const QPointF centre(r.width() * layer.unitCentre.x(), r.height() * layer.unitCentre.y());
        QRadialGradient g(centre, layer.radius);
        for (auto [at, opacity] : layer.stops)
            g.setColorAt(at, tint(opacity));
        g.setColorAt(layer.clearAt, tint(0));
        g.setColorAt(1, tint(0));
        painter->fillRect(r, g);
    }
}
