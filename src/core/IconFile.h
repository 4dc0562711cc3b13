#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// An icon's picture file, as a theme or a desktop entry names it: read through OutsideFile (a
// regular file of at most maxBytes, opened without blocking) and decoded through ImageDecoding,
// the format named (an SVG by its name, drawn at the size asked for, so it stays sharp). An SVG
// that would make Qt open another file (an <image> that is no data: address) or that is
// compressed is not drawn. Blocks on the file: never on the GUI thread. Any thread.
namespace IconFile {
constexpr qint64 maxBytes = 4 * 1024 * 1024;
// Without a size asked for: the picture's own, at most this much a side (a small file can still
// claim a huge picture).
constexpr int largestSide = 256;

// The picture fitted into `pixels` (kept in shape; invalid: its own size up to largestSide);
// null when there is none, it is refused, or it cannot be decoded.
QImage read(const QString &path, QSize pixels);
// Whether an SVG document's text names no other file for Qt to open.
bool isSelfContainedSvg(QByteArrayView text);
}
