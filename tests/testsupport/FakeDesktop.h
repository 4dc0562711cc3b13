#pragma once

// Stand-ins for the desktop's window system, header-only so the shared test support needs no
// window-system library: a pointer moved and clicked by the test, a workspace watcher, a window
// list, and a panel window system that records what reaches it.

#include "DesktopWatcher.h"
#include "GlobalPointer.h"
#include "PanelWindowSystem.h"
#include "WindowList.h"

#include <QList>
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

class FakePanelWindowSystem final : public PanelWindowSystem {
public:
    bool composited = false;
    QRect lastInputRect;
    int inputRectUpdates = 0;
    QRegion lastDrawnRegion;
    QList<QWindow *> focused;

    void prepare(QWindow &window) override { window.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus); }
    void shown(QWindow &) override {}
    void setInputRect(QWindow &, const QRect &rect) override
    {
        lastInputRect = rect;
        ++inputRectUpdates;
    }
    void setDrawnRegion(QWindow &, const QRegion &region) override { lastDrawnRegion = region; }
    bool isComposited() const override { return composited; }
    void takeFocus(QWindow &window) override { focused.append(&window); }
    void releaseFocus(QWindow &window) override { focused.removeAll(&window); }
};
