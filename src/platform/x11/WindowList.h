#pragma once

#include <QList>
#include <QRectF>
#include <memory>

// One window the user sees on the current workspace.
struct OnScreenWindow {
    // Global frame in Qt's logical coordinates.
    QRectF bounds;
    // An application window (full-screen ones included); desktop and dock windows are not.
    bool ordinary = true;

    friend bool operator==(const OnScreenWindow &, const OnScreenWindow &) = default;
};

// The windows on screen, bottom to top. Our own windows are never listed.
class WindowList {
public:
    virtual ~WindowList() = default;
    // Empty when the window system cannot say.
    virtual QList<OnScreenWindow> onScreenWindows() const = 0;

    static std::unique_ptr<WindowList> create();
};
