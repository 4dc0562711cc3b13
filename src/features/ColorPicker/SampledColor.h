#pragma once

#include <QColor>
#include <QString>

// One sampled colour, sRGB components nominally 0…1 (alpha dropped). Its identity in a history
// is its hex text.
struct SampledColor {
    double r = 0;
    double g = 0;
    double b = 0;

    bool operator==(const SampledColor &) const = default;

    // 255 from 1 up, 0 below 0, else rounded with halves away from zero (0.5 → 128).
    static int channelByte(double component);
    // "#FF8000"
    QString hex() const;
    // "rgb(255, 128, 0)"
    QString rgb() const;
    // "hsl(30, 100%, 50%)" from the raw components; "—" when they give no finite hue,
    // saturation or lightness within range (a hand-edited history).
    QString hsl() const;
    QColor color() const;
    // Whether a mark drawn on it should be black (a light colour) rather than white.
    bool isLight() const { return 0.299 * r + 0.587 * g + 0.114 * b > 0.6; }
};
