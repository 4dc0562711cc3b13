#pragma once

// A source of now-playing state.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    // Asks for an immediate refresh; returns at once.
    virtual void nudge() = 0;
};
