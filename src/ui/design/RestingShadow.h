#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <vector>

class QPainter;

// The blurred outline (shadow or glow) of a notch body, blurred only when the outline rests.
//
// At rest the shadow is exact: one blur per resting shape, and the last few resting shapes are
// kept, so going back and forth between the closed and the open notch blurs nothing until the
// closed panel gives its memory back (NotchShapeItem::releaseKeptShadows). While the
// outline moves (the open animation), nothing is blurred: the two kept shadows nearest to the
// moving shape are stretched to its size and crossfaded. Stretching is nine-slice: the blur of
// an outline with straight sides is the same all along them, so repeating the middle row and
// column keeps the corners exact at any larger size.
//
// A motion with nothing at rest to stretch (the first opening after start: the closed notch
// casts none) blurs each frame's own outline at a coarse resolution, scaled up smoothly: a soft
// outline loses nothing visible there, and a full blur per frame would cost milliseconds.
//
// Colour and opacity are applied when drawing, so neither costs a blur. A kept blur holds one
// row and one column of its stretch, not the stretch itself: the open panel's shadow would
// otherwise keep about 2 MB at rest.
class RestingShadow {
public:
    struct Shape {
        double topFillet = 0;
        double bottomRadius = 0;
        double sigma = 0; // blur standard deviation, pixels
        double offsetY = 0;
        QSizeF outline; // the body's size; the shadow's image adds `padding` on every side
        double padding = 0;
        double dpr = 1;
    };

    static constexpr int kept = 3;

    // Draws the shadow of `shape` in `color` with its top-left padding corner at the painter's
    // origin. `moving`: the outline is animating. `covered`: where something opaque is drawn over
    // the shadow next (the notch's own fill); a part of the stretch wholly inside it is skipped.
    void paint(QPainter *painter, const Shape &shape, const QColor &color, bool moving, const QRectF &covered = {});

    // Full-resolution blurs done so far (the cost this class exists to avoid).
    int blurCount() const { return m_blurs; }
    // Coarse blurs of a moving outline with nothing at rest to stretch.
    int coarseBlurCount() const { return m_coarseBlurs; }
    // Bytes of the blurs kept.
    qsizetype keptBytes() const;
    void clear();

private:
    // One axis of a blur (device pixels): its whole length, and the band [bandFrom, bandTo) along
    // which it does not change, kept as the one line at bandFrom; none when bandTo == bandFrom.
    struct Axis {
        int length = 0;
        int bandFrom = 0;
        int bandTo = 0;
        bool hasBand() const { return bandTo > bandFrom; }
        int kept() const { return length - (bandTo - bandFrom) + (hasBand() ? 1 : 0); }
    };
    struct Entry {
        Shape shape;
        QImage image; // blurred at full opacity in `rgb`, each band kept as one line
        QRgb rgb = 0;
        Axis columns, rows;
    };
    Entry blurred(const Shape &shape, const QColor &color);
    // Whether `entry` drawn at `shape`'s size is exactly `shape`'s shadow.
    static bool matches(const Shape &entry, const Shape &shape);
    void drawCoarse(QPainter *painter, const Shape &shape, const QColor &color);
    static void tint(Entry &entry, const QColor &color);
    static void draw(QPainter *painter, const Entry &entry, const Shape &target, double opacity, const QRectF &covered);

    std::vector<Entry> m_rest; // most recently used first
    int m_blurs = 0;
    int m_coarseBlurs = 0;
};
