/*
 * Keeps a transparent Qt Quick window in step with the notch it draws. The placement and height
 * setters store their part and end in applyGeometry(), while the drawn outline becomes a region
 * for the window system that also feeds the input region while closed. A new interactive rectangle
 * and closed state stay pending until updateTrackingAreas() commits them. Pointer positions from
 * the window's own events and from pointerMoved() go through one tracker, and dispatch() turns its
 * result into the owner's callbacks.
 */
#include "NotchPanel.h"
#include "PanelWindowSystem.h"
#include "design/NotchShape.h"
#include "design/NotchShapeItem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <algorithm>

NotchPanel::NotchPanel(QQmlEngine *engine, PanelWindowSystem &system) : QQuickView(engine, nullptr), m_system(system)
{
    // The transparent colour needs an alpha channel, and the format only counts if it is set
    // before the native window is created.
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setColor(Qt::transparent);
    // The root view is always the whole panel; the window may show only its top.
    setResizeMode(QQuickView::SizeViewToRootObject);
    resize(width, height);
    // The width is fixed, but the height may go down to 1 so that the closed panel can shrink.
    setMinimumSize(QSize(width, 1));
    setMaximumSize(QSize(width, height));
    m_system.prepare(*this);
    connect(&m_system, &PanelWindowSystem::compositingChanged, this, &NotchPanel::applyDrawnRegion);
}

NotchPanel::~NotchPanel() = default;

void NotchPanel::place(const QRectF &frame)
{
    m_frame = frame.toAlignedRect();
    applyGeometry();
}

void NotchPanel::releaseOpenDrawings()
{
    if (QQuickItem *root = rootObject()) {
        for (NotchShapeItem *shape : root->findChildren<NotchShapeItem *>())
            shape->releaseKeptShadows();
    }
}

void NotchPanel::setFullHeight(bool full)
{
    if (full == m_fullHeight)
        return;
    m_fullHeight = full;
    applyGeometry();
}

void NotchPanel::setClosedHeight(int closedHeight)
{
    m_closedHeight = std::clamp(closedHeight, 1, height);
    applyGeometry();
}

void NotchPanel::applyGeometry()
{
    // Until place() has given a frame, the height setters only store their values; place() then
    // applies them.
    if (m_frame.isNull())
        return;
    // The top left corner stays put: with a frame 300 high and a closed height of 40, only the
    // height changes between 300 and 40.
    setGeometry(QRect(m_frame.topLeft(), QSize(m_frame.width(), m_fullHeight ? m_frame.height() : m_closedHeight)));
}

void NotchPanel::showPanel()
{
    const bool wasVisible = isVisible();
    show();
    if (!wasVisible) {
        m_system.shown(*this);
        // The input region of a freshly mapped window starts as the whole window.
        m_inputApplied = false;
        // Must follow the reset above, or a region equal to the last one applied would be skipped.
        updateTrackingAreas();
        applyDrawnRegion();
    }
}

void NotchPanel::hidePanel()
{
    hide();
    // Ends a hover in progress together with the window instead of waiting for a Leave event.
    dispatch(m_tracking.move(std::nullopt), std::nullopt);
}

void NotchPanel::updateTrackingAreas()
{
    m_closed = m_pendingClosed;
    // The rectangle can change under a resting pointer, so the last known position is tested
    // against the new one. The input region comes last because it is built from the state set
    // here.
    dispatch(m_tracking.setRect(m_pendingRect, m_lastLocal), m_lastLocal);
    applyInputRegion();
}

QRegion NotchPanel::inputRegion() const
{
    if (m_closed)
        return NotchRules::closedInputRegion(m_drawnRegion, m_tracking.rect());
    return QRegion(m_tracking.rect().toAlignedRect());
}

void NotchPanel::applyInputRegion()
{
    // A hidden window takes nothing; showing it applies the region anew.
    if (!handle() || !isVisible())
        return;
    const QRegion region = inputRegion();
    if (m_inputApplied && region == m_appliedInput)
        return;
    m_system.setInputRegion(*this, region);
    m_appliedInput = region;
    m_inputApplied = true;
}

void NotchPanel::pointerMoved(std::optional<QPointF> global)
{
    std::optional<QPointF> local;
    // With the window at (400, 0), the global point (500, 20) becomes (100, 20). A hidden window
    // counts as having no pointer over it.
    if (global && isVisible())
        local = *global - QPointF(position());
    m_lastLocal = local;
    dispatch(m_tracking.move(local), local);
}

void NotchPanel::dispatch(PointerTracking::Event event, std::optional<QPointF> local)
{
    switch (event) {
    case PointerTracking::Event::entered:
        if (onMouseEntered)
            onMouseEntered();
        // Entering also reports the position, so hover does not wait for the first move.
        if (onMouseMoved && local)
            onMouseMoved(*local);
        break;
    case PointerTracking::Event::moved:
        if (onMouseMoved && local)
            onMouseMoved(*local);
        break;
    case PointerTracking::Event::exited:
        if (onMouseExited)
            onMouseExited();
        break;
    case PointerTracking::Event::none:
        break;
    }
}

void NotchPanel::setDrawnOutline(const QRectF &body, double topFillet, double bottomRadius, bool filled,
                                 const QRectF &hint)
{
    m_drawnBody = body;
    QRegion region;
    if (filled && !body.isEmpty()) {
        const QPainterPath path = NotchShape{topFillet, bottomRadius}.path(body);
        region = QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    }
    if (!hint.isEmpty())
        region += hint.toAlignedRect();
    // An unchanged outline ends here and costs no call to the window system.
    if (region == m_drawnRegion)
        return;
    // Stored before the two calls below, since both read it.
    m_drawnRegion = region;
    applyDrawnRegion();
    applyInputRegion();
}

void NotchPanel::applyDrawnRegion()
{
    // Without a native window the region is only kept; showPanel() hands it over once the window
    // is shown.
    if (!handle())
        return;
    ++m_drawnUpdates;
    m_system.setDrawnRegion(*this, m_drawnRegion);
}

bool NotchPanel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // A focused item that takes Escape (the note editor going back to its list) has it
            // first; anywhere else Escape closes the panel.
            event->ignore();
            // The event goes in ignored, so if it comes back accepted, something in the window
            // took it. Returning true afterwards keeps it from being delivered a second time at
            // the end.
            QQuickView::event(event);
            if (!event->isAccepted() && onEscape)
                onEscape();
            event->accept();
            return true;
        }
        break;
    // The window's own pointer events: it only gets them inside its input region, and never
    // while another window holds a drag. They also cover pointer warps, which the global
    // pointer's raw device events never see.
    case QEvent::Enter:
    case QEvent::MouseMove: {
        // Enter and mouse events both derive from QSinglePointEvent, so one cast serves the two
        // cases.
        const QPointF local = static_cast<QSinglePointEvent *>(event)->position();
        m_lastLocal = local;
        dispatch(m_tracking.move(local), local);
        break;
    }
    case QEvent::MouseButtonPress:
        // The press is only reported here; it still reaches the views through the base class
        // below.
        if (onPressed)
            onPressed(quint32(static_cast<QMouseEvent *>(event)->timestamp()));
        break;
    case QEvent::Leave:
        m_lastLocal.reset();
        dispatch(m_tracking.move(std::nullopt), std::nullopt);
        break;
    default:
        break;
    }
    return QQuickView::event(event);
}
