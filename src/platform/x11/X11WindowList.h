#pragma once

#include "WindowList.h"

// The window manager's stacking list (_NET_CLIENT_LIST_STACKING, else _NET_CLIENT_LIST),
// keeping mapped windows on the current desktop that are neither minimised nor ours, and
// marking desktop and dock windows as not ordinary.
class X11WindowList final : public WindowList {
public:
    QList<OnScreenWindow> onScreenWindows() const override;
};

class UnavailableWindowList final : public WindowList {
public:
    QList<OnScreenWindow> onScreenWindows() const override { return {}; }
};
