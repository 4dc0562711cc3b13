#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <vector>

class QPainter;

// The blurred outline (shadow or glow) of a notch body, blurred only when the outline rests.
//
// At rest the shadow is exact: one blur per resting shape, and the last few resting shapes are
// kept, so going back and forth between the closed and the open notch blurs nothing. While the
// outline moves (the open animation), nothing is blurred: the two kept shadows nearest to the
// moving shape are stretched to its size and crossfaded. Stretching is nine-slice: the blur of
// an outline with straight sides is the same all along them, so repeating the middle row and
// column keeps the corners exact at any larger size.
//
// Colour and opacity are applied when drawing, so neither costs a blur.
class RestingShadow {
public:
    struct Shape {
        double topFillet = 0;
        double bottomRadius = 0;
        double sigma = 0;   // blur standard deviation, points
        double offsetY = 0;
        QSizeF outline;     // the body's size; the shadow's image adds `padding` on every side
        double padding = 0;
        double dpr = 1;
    };

    static constexpr int kept = 3;

    // Draws the shadow of `shape` in `color` with its top-left padding corner at the painter's
    // origin. `moving`: the outline is animating.
    void paint(QPainter *painter, const Shape &shape, const QColor &color, bool moving);

    // Blurs done so far (the cost this class exists to avoid).
    int blurCount() const { return m_blurs; }
    void clear();

private:
    struct Entry {
        Shape shape;
        QImage image; // blurred at full opacity in `rgb`
        QRgb rgb = 0;
    };
    Entry blurred(const Shape &shape, const QColor &color);
    // Whether `entry` drawn at `shape`'s size is exactly `shape`'s shadow.
    static bool matches(const Shape &entry, const Shape &shape);
    static void tint(Entry &entry, const QColor &color);
    static void draw(QPainter *painter, const Entry &entry, const Shape &target, double opacity);

    std::vector<Entry> m_rest; // most recently used first
    Entry m_scratch;           // a moving shape with nothing at rest to stretch (first paint only)
    int m_blurs = 0;
};
