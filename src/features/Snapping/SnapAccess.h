#pragma once

// What the desktop lets this process do to other applications' windows: watch the pointer
// while they are dragged and move them ("trust").
class SnapAccess {
public:
    virtual ~SnapAccess() = default;
    // False where trust can never be given (nothing wired in, or no X11 session): then
    // there is nothing to re-check and nothing to ask for.
    virtual bool canBeGranted() const = 0;
    virtual bool isTrusted() const = 0;
    // Shows the desktop's own request for that trust.
    virtual void requestTrust() = 0;
};

// Pointer watching and moving foreign windows are not wired in on this desktop yet.
class UnavailableSnapAccess final : public SnapAccess {
public:
    bool canBeGranted() const override { return false; }
    bool isTrusted() const override { return false; }
    void requestTrust() override {}
};
