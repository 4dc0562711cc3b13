#pragma once

#include <QDateTime>

// Clock-driven looks are pure functions of the absolute time, so every instance moves in step
// and a rebuilt view carries on where it was instead of restarting.
namespace Motion {
// Seconds since 2001-01-01 00:00:00 UTC, the phase origin of every clock-driven look.
double referenceSeconds(const QDateTime &when);
}

namespace VisualizerBars {
constexpr double frameInterval = 1.0 / 24.0;
constexpr double barWidth = 2.5;
constexpr double spacing = 2.5;
// Level of bar `index` (a fraction of the row's height) at time t; 0.18 while still.
double level(int index, double t, bool moving);
// Drawn height of a bar: never under 3 pixels.
double barHeight(double level, double maxHeight);
}

namespace MarqueeText {
constexpr double frameInterval = 1.0 / 30.0;
constexpr double gap = 42;
constexpr double speed = 30; // pixels per second
constexpr double rest = 2; // seconds at the start position each cycle
// Whether a label `textWidth` wide (already rounded up) scrolls in a box `boxWidth` wide.
bool scrolls(double textWidth, double boxWidth);
double cycle(double textWidth);
// Horizontal offset of the two-copy strip at time t (0 or negative).
double offset(double textWidth, double t);
}

namespace StatusDot {
enum class Kind { running, waiting, alert, idle };
constexpr double frameInterval = 1.0 / 30.0;
struct Look {
    double opacity = 1;
    double scale = 1;
    double glowOpacity = 0;
};
Look look(Kind kind, double t, bool reduceMotion);
// Alert and idle dots, and every dot under reduce motion, never change: no frames needed.
bool animates(Kind kind, bool reduceMotion);
}

namespace BloomView {
constexpr double frameInterval = 0.05;
// Breathing factor: 0.86…1 over 6.5 s while playing, otherwise 1 (its brightest).
double breathing(double t, bool isPlaying, bool reduceMotion);
}
