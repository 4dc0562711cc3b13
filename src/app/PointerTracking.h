#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

// Turns pointer positions (in panel coordinates) into entered, moved and exited events for one
// reactive rectangle: entering needs the pointer to move in (a rectangle that grows under a
// still pointer is not entered), and a rectangle that shrinks away from a still pointer counts
// as leaving it.
class PointerTracking {
public:
    enum class Event { none, entered, moved, exited };

    const QRectF &rect() const { return m_rect; }
    bool inside() const { return m_inside; }

    // The pointer is at `p`; nullopt: it is nowhere over the panel.
    Event move(std::optional<QPointF> p);
    // The reactive rectangle changed; the pointer, last seen at `p`, may now be outside it.
    Event setRect(const QRectF &rect, std::optional<QPointF> p);

private:
    bool contains(std::optional<QPointF> p) const;

    QRectF m_rect;
    bool m_inside = false;
};
