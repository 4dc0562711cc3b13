#pragma once

#include <memory>

// Whether this process can watch the pointer while other applications' windows are dragged
// and move them. X11 allows every client both; other sessions allow neither, and nothing can
// be asked for. ("Trusted" keeps the panel's name for it.)
class SnapAccess {
public:
    virtual ~SnapAccess() = default;
    // False where it can never be had (no X11 session): then there is nothing to re-check and
    // nothing to ask for.
    virtual bool canBeGranted() const = 0;
    virtual bool isTrusted() const = 0;
    // Asks the desktop for it where a desktop can grant it; nothing does under X11.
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
