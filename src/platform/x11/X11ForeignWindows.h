#pragma once

#include "ForeignWindows.h"

// Over the application's X connection and the window manager's EWMH hints: the client window
// (the one with WM_STATE) found from the root down, frames from _NET_FRAME_EXTENTS, moves as
// _NET_MOVERESIZE_WINDOW requests, the visible frame from _NET_WORKAREA. Windows carrying this
// process's _NET_WM_PID, or that are its own Qt windows, are never reported.
class X11ForeignWindows final : public ForeignWindows {
public:
    bool isAvailable() const override { return true; }
    std::optional<Id> windowAt(QPointF point) const override;
    std::optional<QPointF> position(Id window) const override;
    void place(Id window, const QRect &frame) override;
    QRectF visibleFrame(const QRectF &screenFrame) const override;
};
