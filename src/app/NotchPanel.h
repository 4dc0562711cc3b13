#pragma once

#include "NotchRules.h"
#include "PointerTracking.h"

#include <QQuickView>
#include <QRegion>
#include <functional>
#include <optional>

class PanelWindowSystem;

// The window of one notch: frameless, transparent and always on top, the panel size at the top
// centre of its screen, larger than anything it draws. Closed and at rest it keeps only the
// top of that frame (the closed notch and its shadow), since its pixel buffers follow its size;
// it takes the full height before an opening's first frame and keeps it until the views report
// the closed notch at rest. Hover follows the interactive rectangle; only the input region
// (open, the interactive rectangle; closed, what is drawn and the screen's top edge) takes a
// click, the rest passes it through to the windows below. Pointer positions become the four
// callbacks the controller installs. Without a compositor only the drawn outline is shown, so
// the transparent rest never paints black over the desktop.
class NotchPanel : public QQuickView {
    Q_OBJECT
public:
    static constexpr int width = int(NotchRules::panelWidth);
    static constexpr int height = int(NotchRules::panelHeight);

    NotchPanel(QQmlEngine *engine, PanelWindowSystem &system);
    ~NotchPanel() override;

    std::function<void()> onMouseEntered;
    std::function<void()> onMouseExited;
    // The point is in panel coordinates.
    std::function<void(QPointF)> onMouseMoved;
    std::function<void()> onEscape;
    // A button went down inside the window, at `time` on the window system's clock.
    std::function<void(quint32 time)> onPressed;

    // The reactive area in panel coordinates (origin top left, y down).
    QRectF interactiveRect() const { return m_tracking.rect(); }
    void setInteractiveRect(const QRectF &rect) { m_pendingRect = rect; }
    // Closed, the window takes clicks only on what it draws and the top edge.
    void setClosed(bool closed) { m_pendingClosed = closed; }
    // Applies the interactive rectangle and the input region to the window and re-tests the pointer.
    void updateTrackingAreas();
    // What takes a click, in panel coordinates.
    QRegion inputRegion() const;

    // The global pointer moved; nullopt when no position is known.
    void pointerMoved(std::optional<QPointF> global);

    // The views report the outline they draw (panel coordinates): the body, its radii, whether
    // it is filled at all, and the hint pill (empty when none).
    Q_INVOKABLE void setDrawnOutline(const QRectF &body, double topFillet, double bottomRadius, bool filled,
                                     const QRectF &hint);
    QRegion drawnRegion() const { return m_drawnRegion; }
    // The body of the last reported outline, whether filled or not.
    QRectF drawnBody() const { return m_drawnBody; }
    // Counts every region handed to the window system (for tests of what reaches it).
    int drawnRegionUpdates() const { return m_drawnUpdates; }

    void showPanel();
    void hidePanel();
    // Puts the panel on its frame in global coordinates (the full panel's frame; the window
    // keeps its current height within it).
    void place(const QRectF &frame);
    // The whole frame (open or settling), or only its top `closedHeight` pixels. The window's
    // origin never moves, so panel and window coordinates stay the same.
    void setFullHeight(bool full);
    // The views report that the closed notch has come to rest (the close animation over, the
    // open content gone): the window keeps only the notch's strip until the next opening.
    Q_INVOKABLE void closedAtRest() { setFullHeight(false); }
    bool isFullHeight() const { return m_fullHeight; }
    // Gives back what the views keep only to redraw the open panel quickly (its shadows' blurs).
    void releaseOpenDrawings();
    void setClosedHeight(int closedHeight);

protected:
    bool event(QEvent *event) override;

private:
    void dispatch(PointerTracking::Event event, std::optional<QPointF> local);
    void applyInputRegion();
    void applyDrawnRegion();
    void applyGeometry();

    PanelWindowSystem &m_system;
    PointerTracking m_tracking;
    QRectF m_pendingRect;
    bool m_pendingClosed = true;
    bool m_closed = true;
    std::optional<QPointF> m_lastLocal;
    bool m_inputApplied = false;
    QRegion m_appliedInput;
    QRegion m_drawnRegion;
    QRectF m_drawnBody;
    int m_drawnUpdates = 0;
    QRect m_frame;
    int m_closedHeight = height;
    bool m_fullHeight = true;
};
