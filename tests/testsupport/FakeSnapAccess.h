#pragma once

#include "SnapAccess.h"

#include <functional>

// Snapping's access as the test grants it: whether it can be had and is had; counts the prompts
// shown, and runs `onRequest` (a journal line, say) at each.
class FakeSnapAccess final : public SnapAccess {
public:
    bool grantable = true;
    bool trusted = false;
    int prompts = 0;
    std::function<void()> onRequest;

    bool canBeGranted() const override { return grantable; }
    bool isTrusted() const override { return trusted; }
    void requestTrust() override
    {
        ++prompts;
        if (onRequest)
            onRequest();
    }
};
