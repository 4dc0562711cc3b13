#pragma once

// Stand-ins for the desktop's window system, header-only so the shared test support needs no
// window-system library: a pointer moved and clicked by the test, a workspace watcher, a window
// list, other applications' windows, and a panel window system that records what reaches it.

#include "DesktopWatcher.h"
#include "ForeignWindows.h"
#include "GlobalPointer.h"
#include "PanelWindowSystem.h"
#include "WindowList.h"

#include <QList>
#include <QMap>
#include <QRegion>
#include <QWindow>

class FakeGlobalPointer final : public GlobalPointer {
public:
    bool available = true;
    QPointF at;
    Qt::MouseButtons held = Qt::NoButton;

    bool isAvailable() const override { return available; }
    QPointF position() const override { return at; }
    Qt::MouseButtons buttons() const override { return held; }

    void moveTo(QPointF p)
    {
        at = p;
        Q_EMIT moved(p);
    }
    void press(Qt::MouseButton button)
    {
        held |= button;
        Q_EMIT pressed(button, at);
    }
    void release(Qt::MouseButton button)
    {
        held &= ~Qt::MouseButtons(button);
        Q_EMIT released(button, at);
    }
};

class FakeDesktopWatcher final : public DesktopWatcher {
public:
    bool isAvailable() const override { return true; }
    void switchWorkspace() { Q_EMIT workspaceChanged(); }
};

class FakeWindowList final : public WindowList {
public:
    QList<OnScreenWindow> windows;
    mutable int reads = 0;
    QList<OnScreenWindow> onScreenWindows() const override
    {
        ++reads;
        return windows;
    }
};

// Other applications' windows as frames the test places; the last one added is on top. A test
// moves a frame as the window manager would while the user drags it.
class FakeForeignWindows final : public ForeignWindows {
public:
    struct Placement {
        Id window;
        QRect frame;
        friend bool operator==(const Placement &, const Placement &) = default;
    };

    QMap<Id, QRectF> frames;
    QList<Id> stacking;
    // What visibleFrame answers for any screen; the screen itself when unset.
    std::optional<QRectF> visible;
    QList<Placement> placements;
    mutable int lookups = 0;

    void add(Id window, const QRectF &frame)
    {
        frames.insert(window, frame);
        stacking.append(window);
    }
    void moveTo(Id window, QPointF topLeft) { frames[window].moveTopLeft(topLeft); }

    bool isAvailable() const override { return true; }
    std::optional<Id> windowAt(QPointF point) const override
    {
        ++lookups;
        for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
            if (frames.value(*it).contains(point))
                return *it;
        }
        return std::nullopt;
    }
    std::optional<QPointF> position(Id window) const override
    {
        if (!frames.contains(window))
            return std::nullopt;
        return frames.value(window).topLeft();
    }
    void place(Id window, const QRect &frame) override
    {
        placements.append({window, frame});
        if (frames.contains(window))
            frames[window] = frame;
    }
    QRectF visibleFrame(const QRectF &screenFrame) const override { return visible.value_or(screenFrame); }
};

class FakePanelWindowSystem final : public PanelWindowSystem {
public:
    bool composited = false;
    QRegion lastInputRegion;
    int inputRegionUpdates = 0;
    QRegion lastDrawnRegion;
    QList<QWindow *> focused;
    // The input time of the last request for the keyboard, and how many there were.
    quint32 focusTime = 0;
    int focusRequests = 0;

    void prepare(QWindow &window) override { window.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus); }
    void shown(QWindow &) override {}
    void setInputRegion(QWindow &, const QRegion &region) override
    {
        lastInputRegion = region;
        ++inputRegionUpdates;
    }
    void setDrawnRegion(QWindow &, const QRegion &region) override { lastDrawnRegion = region; }
    bool isComposited() const override { return composited; }
    void takeFocus(QWindow &window, quint32 time) override
    {
        if (!focused.contains(&window))
            focused.append(&window);
        focusTime = time;
        ++focusRequests;
    }
    void releaseFocus(QWindow &window) override { focused.removeAll(&window); }
    bool holdsFocus(const QWindow &window) const override { return focused.contains(&window); }
};
