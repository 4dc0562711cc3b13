#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>

// A window's own pictures (_NET_WM_ICON): one or more images, each its width, its height and
// then width × height pixels, one 32-bit ARGB value each (not premultiplied), one after another.
// Another program writes it, so nothing in it is trusted.
namespace WindowIcon {
// The largest side read (a 1024 × 1024 picture is 4 MiB); a picture that claims more ends the list.
constexpr quint32 largestSide = 1024;
// The property is read up to this many 32-bit values (4 MiB).
constexpr quint32 maxWords = 1u << 20;

// The sizes the words hold, in order, as far as they can be walked: a picture whose header is
// cut off, claims a zero or an over-large side, or whose pixels run past the end ends the list.
QList<QSize> sizes(const quint32 *words, qsizetype count);
// The picture to show at `side` pixels: the smallest whose longer side is at least `side`, else
// the largest; made smaller to fit `side` (aspect kept), never larger; premultiplied ARGB. Null
// when the words hold no whole picture.
QImage pick(const quint32 *words, qsizetype count, int side);
}
