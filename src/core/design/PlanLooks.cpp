/*
 * Maps a category's text to one of five fixed colours by hashing it, and builds the shared green
 * gradient and its ink once, on first use. The hash gives an index, and the index picks from the
 * palette.
 */
#include "PlanLooks.h"

#include <array>

namespace {
const std::array<QColor, 5> &palette()
{
    // The order matters: moving an entry recolours the categories that hash to its index.
    static const std::array<QColor, 5> colours{
        QColor(94, 160, 255), // blue
        QColor(230, 176, 64), // amber
        QColor(77, 217, 150), // mint green
        QColor(180, 130, 235), // violet
        QColor(232, 120, 84), // coral
    };
    return colours;
}
}

int noteAccentIndexForHash(std::int64_t h)
{
    // The magnitude as unsigned: defined for the most negative value too (2^63).
    const std::uint64_t magnitude = h < 0 ? std::uint64_t(0) - std::uint64_t(h) : std::uint64_t(h);
    return int(magnitude % 5);
}

int noteAccentIndex(const QString &category)
{
    // djb2 with XOR, wrapping modulo 2^64 (done unsigned, where wrapping is defined).
    std::uint64_t h = 5381;
    // The cast stops bytes above 127 from being sign-extended where char is signed, which would
    // change the hash. For "a", 5381 * 33 ^ 97 is 177604, index 4, coral.
    for (const char byte : category.toUtf8())
        h = (h * 33) ^ std::uint64_t(static_cast<unsigned char>(byte));
    return noteAccentIndexForHash(static_cast<std::int64_t>(h));
}

QColor noteAccent(const QString &category)
{
    return palette()[std::size_t(noteAccentIndex(category))];
}

const QLinearGradient &halynGreenGradient()
{
    static const QLinearGradient gradient = [] {
        QLinearGradient g(0.5, 0, 0.5, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, QColor(86, 224, 109));
        g.setColorAt(1, QColor(60, 196, 87));
        return g;
    }();
    return gradient;
}

const QColor &halynGreenInk()
{
    static const QColor ink(6, 33, 15);
    return ink;
}

QColor PlanLooks::greenTop()
{
    // Read from the gradient's own stops, so the two cannot drift apart.
    return halynGreenGradient().stops().first().second;
}

QColor PlanLooks::greenBottom()
{
    return halynGreenGradient().stops().last().second;
}
