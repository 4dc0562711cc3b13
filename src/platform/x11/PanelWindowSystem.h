#pragma once

#include <QObject>
#include <QRect>
#include <QRegion>
#include <memory>

class QWindow;

// What the window system does for a notch panel window: a frameless, transparent window kept
// above others on every desktop and out of task bars, that takes focus only while open, reacts
// to the pointer only inside the region it is given, and, without a compositing manager,
// shows nothing outside what it draws.
class PanelWindowSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Window flags and hints; call before the window is first shown.
    virtual void prepare(QWindow &window) = 0;
    // States that need the mapped window (desktop, task-bar and pager hints).
    virtual void shown(QWindow &window) = 0;
    // Only this region (window coordinates) takes pointer events; the rest passes through.
    virtual void setInputRegion(QWindow &window, const QRegion &region) = 0;
    // Where nothing blends transparent pixels, only this region (window coordinates) is shown.
    virtual void setDrawnRegion(QWindow &window, const QRegion &region) = 0;
    // True when transparent pixels blend with what is below (a compositing manager runs).
    virtual bool isComposited() const = 0;
    // Lets the open panel take the keyboard because of the user's input at `time` on the window
    // system's clock (the hot key, a press on the panel), and gives it back to the window that
    // had it.
    virtual void takeFocus(QWindow &window, quint32 time) = 0;
    virtual void releaseFocus(QWindow &window) = 0;
    // Whether the panel has the keyboard now, as the window system last told (no round trip).
    virtual bool holdsFocus(const QWindow &window) const;

    // The X11 implementation under X11, else one built on Qt alone.
    static std::unique_ptr<PanelWindowSystem> create();

Q_SIGNALS:
    void compositingChanged();
};

// Qt alone (Wayland, offscreen): the compositor blends, the mask is the input region.
class QtPanelWindowSystem final : public PanelWindowSystem {
    Q_OBJECT
public:
    using PanelWindowSystem::PanelWindowSystem;
    void prepare(QWindow &window) override;
    void shown(QWindow &) override {}
    void setInputRegion(QWindow &window, const QRegion &region) override;
    void setDrawnRegion(QWindow &, const QRegion &) override {}
    bool isComposited() const override { return true; }
    void takeFocus(QWindow &window, quint32 time) override;
    void releaseFocus(QWindow &window) override;
};
