#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include <cmath>

// What the painted items of this folder share: their setters' pattern and a few painting helpers.

// A setter that changes `member` and calls the class's changed() only when the value differs.
#define HALYN_SETTER(Class, setter, member, Type)                                                                      \
    void Class::setter(Type value)                                                                                     \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        changed();                                                                                                     \
    }

namespace PaintTools {
// Device pixels per logical pixel where the painter draws: the device's ratio times any scale
// the painter already carries, so offscreen layers are made at the resolution they end up at.
inline double devicePixelRatio(QPainter *painter)
{
    const double device = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const double scale = std::abs(painter->worldTransform().m11());
    return device * (scale > 0 ? scale : 1.0);
}

// `c` faded to nothing, keeping its hue so a gradient towards it never darkens.
inline QColor clearOf(const QColor &c)
{
    QColor clear = c;
    clear.setAlphaF(0);
    return clear;
}

inline QLinearGradient vertical(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.center().x(), r.top(), r.center().x(), r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}
}
