#include "PaintedItem.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

namespace {

// Renders its item with the painter the software renderer draws the frame with, clipped to
// the region being redrawn and to the item, as the item's own buffer would have clipped it.
class DirectPaintNode final : public QSGRenderNode {
public:
    DirectPaintNode(PaintedItem *item, QQuickWindow *window) : m_item(item), m_window(window) {}

    void setRect(const QRectF &rect) { m_rect = rect; }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_rect; }

    void render(const RenderState *state) override
    {
        if (!m_item || !m_window)
            return;
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        const QTransform transform = matrix()->toTransform();
        // The software renderer hands over the part of the item to redraw, in window
        // coordinates, already cut to every clip above the item. Empty, the item is clipped
        // away (a row scrolled out of its list): drawn anyway, it would land outside the list
        // where no later frame repaints it. The region is set before the item's transform, and
        // intersects whatever clip the painter already has.
        const QRegion *region = state ? state->clipRegion() : nullptr;
        if (region) {
            if (region->isEmpty())
                return;
            painter->setClipRegion(*region, Qt::IntersectClip);
        }
        const double opacity = inheritedOpacity();
        if (opacity >= 1.0) {
            m_layer = QImage();
            painter->setTransform(transform);
            painter->setOpacity(1.0);
            paintItem(painter);
            return;
        }
        // Faded, the drawing is faded as one layer, as the item's own buffer was: strokes that
        // overlap fills must not show through them. The layer is kept while the item fades
        // unchanged (a view fading out redraws every frame) and let go once it is opaque again.
        // Moved only (what fades in with the opening panel moves with its growth, by fractions
        // of a pixel a frame), the layer is drawn moved, within half a pixel, not repainted.
        const bool moved =
            !m_layer.isNull() && !m_layerStale && m_layerRect == m_rect && sameShape(m_layerTransform, transform);
        if (!moved) {
            const QRect area = transform.mapRect(m_rect).toAlignedRect();
            if (area.isEmpty())
                return;
            if (m_layer.size() != area.size())
                m_layer = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            m_layer.fill(Qt::transparent);
            QPainter layerPainter(&m_layer);
            layerPainter.setTransform(transform * QTransform::fromTranslate(-area.x(), -area.y()));
            paintItem(&layerPainter);
            m_layerTransform = transform;
            m_layerRect = m_rect;
            m_layerOrigin = area.topLeft();
            m_layerStale = false;
        }
        const QPointF at =
            m_layerOrigin + QPointF(transform.dx() - m_layerTransform.dx(), transform.dy() - m_layerTransform.dy());
        painter->setTransform(QTransform());
        painter->setOpacity(opacity);
        painter->drawImage(QPoint(qRound(at.x()), qRound(at.y())), m_layer);
    }

    // The item's drawing changed: a kept layer no longer shows it.
    void contentChanged() { m_layerStale = true; }

private:
    // The same but for where they put the item.
    static bool sameShape(const QTransform &a, const QTransform &b)
    {
        return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22()
               && a.m13() == b.m13() && a.m23() == b.m23() && a.m33() == b.m33();
    }

    // The item's own bounds cut what it paints, within the clip it was given (a painter
    // without a clip takes them as its clip).
    void paintItem(QPainter *painter)
    {
        painter->setClipRect(m_rect, Qt::IntersectClip);
        if (m_item->antialiasing())
            painter->setRenderHint(QPainter::Antialiasing);
        m_item->paint(painter);
    }

    QPointer<PaintedItem> m_item;
    QPointer<QQuickWindow> m_window;
    QRectF m_rect;
    QImage m_layer;
    QTransform m_layerTransform; // the item's, when the layer was painted
    QRectF m_layerRect; // the item's rectangle then
    QPoint m_layerOrigin; // where the layer's top-left was then
    bool m_layerStale = true;
};

} // namespace

PaintedItem::PaintedItem(QQuickItem *parent, Painting painting) : QQuickPaintedItem(parent), m_painting(painting) {}

void PaintedItem::setPainting(Painting painting)
{
    if (m_painting == painting)
        return;
    m_painting = painting;
    update();
}

bool PaintedItem::directPaintingIn(const QQuickWindow *window)
{
    if (!window || !window->rendererInterface())
        return false;
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return false;
    // The threaded software loop renders while the item may change on its own thread.
    static const bool threaded = qEnvironmentVariable("QSG_RENDER_LOOP") == QLatin1String("threaded");
    return !threaded;
}

QSGNode *PaintedItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    m_direct = m_painting == Painting::Direct && directPaintingIn(window());
    if (!m_direct) {
        if (old && old->type() == QSGNode::RenderNodeType) {
            delete old;
            old = nullptr;
        }
        return QQuickPaintedItem::updatePaintNode(old, data);
    }
    if (width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = old && old->type() == QSGNode::RenderNodeType ? static_cast<DirectPaintNode *>(old) : nullptr;
    if (!node) {
        delete old;
        node = new DirectPaintNode(this, window());
    }
    node->setRect(QRectF(0, 0, width(), height()));
    node->contentChanged();
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}
