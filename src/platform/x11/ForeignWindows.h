#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <memory>
#include <optional>

// Other applications' top-level windows, as dragging one onto the notch needs them. A window
// is named by its client window's id. Positions and frames are in Qt's global (logical)
// coordinates and take in the window manager's decorations.
class ForeignWindows {
public:
    using Id = quint32;

    virtual ~ForeignWindows() = default;
    virtual bool isAvailable() const = 0;
    // The application window under a global point; none over the desktop, over a window
    // without a client, or over one of this program's own windows.
    virtual std::optional<Id> windowAt(QPointF point) const = 0;
    // The top-left corner of the window's frame; none once it is gone.
    virtual std::optional<QPointF> position(Id window) const = 0;
    // Asks the window manager to put the window's frame on `frame`, out of any maximised state
    // first. The window may keep a size of its own (size steps, minimum sizes).
    virtual void place(Id window, const QRect &frame) = 0;
    // The part of a screen that windows may cover (the screen less panels and docks).
    virtual QRectF visibleFrame(const QRectF &screenFrame) const = 0;

    // The X11 windows when the application runs on X11, else unavailable.
    static std::unique_ptr<ForeignWindows> create();
};

class UnavailableForeignWindows final : public ForeignWindows {
public:
    bool isAvailable() const override { return false; }
    std::optional<Id> windowAt(QPointF) const override { return std::nullopt; }
    std::optional<QPointF> position(Id) const override { return std::nullopt; }
    void place(Id, const QRect &) override {}
    QRectF visibleFrame(const QRectF &screenFrame) const override { return screenFrame; }
};
