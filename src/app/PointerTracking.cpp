/*
 * Tests each pointer position and each new rectangle against one remembered flag, m_inside, so an
 * exit is reported once, whichever of the two calls finds it.
 */
#include "PointerTracking.h"

bool PointerTracking::contains(std::optional<QPointF> p) const
{
    // Half-open, so two touching rectangles never both hold a point; empty holds nothing.
    return p && !m_rect.isEmpty() && p->x() >= m_rect.left() && p->x() < m_rect.right() && p->y() >= m_rect.top()
           && p->y() < m_rect.bottom();
}

PointerTracking::Event PointerTracking::move(std::optional<QPointF> p)
{
    const bool now = contains(p);
    if (now) {
        // Read before the flag is set, or the first move inside would pass for an ordinary one.
        const bool entering = !m_inside;
        m_inside = true;
        return entering ? Event::entered : Event::moved;
    }
    if (m_inside) {
        m_inside = false;
        return Event::exited;
    }
    return Event::none;
}

PointerTracking::Event PointerTracking::setRect(const QRectF &rect, std::optional<QPointF> p)
{
    m_rect = rect;
    // With the pointer at (150, 10), a 200 by 30 rectangle at the origin cut to 100 wide gives
    // exited here, and the next move there gives none.
    if (m_inside && !contains(p)) {
        m_inside = false;
        return Event::exited;
    }
    return Event::none;
}
