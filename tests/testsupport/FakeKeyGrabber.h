#pragma once

#include "GlobalKeyGrabber.h"

#include <map>

// Records grabs; press() plays a key press as the X server would deliver it.
class FakeKeyGrabber final : public GlobalKeyGrabber {
public:
    struct Claim {
        quint32 keysym;
        unsigned modifiers;
    };

    int grab(int id, quint32 keysym, unsigned modifiers) override
    {
        auto failure = failures.find(id);
        if (failure != failures.end())
            return failure->second;
        claims[id] = {keysym, modifiers};
        return 0;
    }
    void ungrab(int id) override
    {
        ++ungrabCalls;
        claims.erase(id);
    }

    // Delivers a press only for a claimed id, like a real grab, at `time` on the server's clock.
    void press(int id, quint32 time = 1000)
    {
        if (claims.count(id) && onPressed)
            onPressed(id, time);
    }

    std::map<int, Claim> claims;
    std::map<int, int> failures; // id → status the next grab returns
    int ungrabCalls = 0;
};
