#pragma once

#include <functional>
#include <optional>

// One sampled screen pixel, components in sRGB 0…1.
struct SampledRgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// Lets the user pick one pixel anywhere on screen. On X11 (X11ColorSampler) the screen is read
// once and shown frozen under a crosshair and a loupe until a click takes a pixel or Escape, a
// right click or a lost grab cancels. Main thread.
class ColorSampler {
public:
    using Done = std::function<void(std::optional<SampledRgb>)>;
    virtual ~ColorSampler() = default;
    // False without an X11 session whose root visual is 24- or 32-bit TrueColor.
    virtual bool canPick() const = 0;
    // `done` runs exactly once, later, on the main thread: the pixel, or nothing when cancelled
    // (at once when picking is impossible or one pick is already under way).
    virtual void pick(Done done) = 0;
};

// Where no screen can be read.
class NoColorSampler final : public ColorSampler {
public:
    bool canPick() const override { return false; }
    void pick(Done done) override { done(std::nullopt); }
};
