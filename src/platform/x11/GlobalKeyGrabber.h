#pragma once

#include <QtGlobal>
#include <functional>

// System-wide key combinations, delivered whichever application has the keyboard focus.
class GlobalKeyGrabber {
public:
    enum Modifier : unsigned {
        Shift = 1u << 0,
        Control = 1u << 1,
        Alt = 1u << 2,
        Super = 1u << 3,
    };
    // Failure statuses that are not X error codes.
    static constexpr int NoDisplay = -1; // no X11 connection (Wayland, offscreen)
    static constexpr int NoSuchKey = -2; // the keyboard map has no key for the symbol

    virtual ~GlobalKeyGrabber() = default;

    // Claims the physical key that types `keysym` with exactly `modifiers` held; Caps Lock and
    // Num Lock do not matter. Returns 0, or the X error code (or one of the statuses above) when
    // the combination could not be claimed now, in which case nothing stays claimed under `id`.
    // Either way the combination stays wanted until ungrab(id): every keyboard map change claims
    // it again on the keys that type the symbol then.
    virtual int grab(int id, quint32 keysym, unsigned modifiers) = 0;
    // Forgets `id` and releases what it holds; unknown ids are ignored.
    virtual void ungrab(int id) = 0;

    // Called on the main thread once per press of a claimed combination, with the press's time
    // on the window system's clock (what a window asking for the focus because of it hands on);
    // holding the key down (auto-repeat) does not press it again.
    std::function<void(int id, quint32 time)> onPressed;
};
