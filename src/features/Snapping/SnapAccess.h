#pragma once

#include <memory>

// What the desktop lets this process do to other applications' windows: watch the pointer
// while they are dragged and move them ("trust").
class SnapAccess {
public:
    virtual ~SnapAccess() = default;
    // False where trust can never be given (no X11 session): then there is nothing to
    // re-check and nothing to ask for.
    virtual bool canBeGranted() const = 0;
    virtual bool isTrusted() const = 0;
    // Shows the desktop's own request for that trust.
    virtual void requestTrust() = 0;
};

// X11 asks nothing of a client that follows the pointer and moves other windows: trusted.
class X11SnapAccess final : public SnapAccess {
public:
    bool canBeGranted() const override { return true; }
    bool isTrusted() const override { return true; }
    void requestTrust() override {}
};

// Without X11 (Wayland) no client may follow the pointer or move other windows.
class UnavailableSnapAccess final : public SnapAccess {
public:
    bool canBeGranted() const override { return false; }
    bool isTrusted() const override { return false; }
    void requestTrust() override {}
};

// Snapping follows the pointer and moves other windows: both exist only in an X11 session.
inline std::unique_ptr<SnapAccess> sessionSnapAccess(bool pointerAvailable, bool windowsAvailable)
{
    if (pointerAvailable && windowsAvailable)
        return std::make_unique<X11SnapAccess>();
    return std::make_unique<UnavailableSnapAccess>();
}
