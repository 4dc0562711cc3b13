#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A picture file from outside: an icon a theme or a desktop entry names, or a picture on the shelf.
// Opened through OutsideFile (a regular file, opened without blocking) and decoded in the format
// its first bytes name (ImageDecoding), else as SVG when it holds markup or is named so (drawn at
// the size asked for, so it stays sharp), else as its name says; Qt never guesses. SVG text that
// would make Qt open another file (an <image> that is no data: address), that is compressed or
// longer than maxBytes is not drawn, whatever the file's name. Blocks on the file: never on the
// GUI thread. Any thread.
namespace IconFile {
constexpr qint64 maxBytes = 4 * 1024 * 1024;
// Without a size asked for: the picture's own, at most this much a side (a small file can still
// claim a huge picture).
constexpr int largestSide = 256;

enum class Fit {
    // Into `pixels`, larger or smaller (kept in shape; invalid: its own size up to largestSide),
    // from a file of at most maxBytes.
    icon,
    // Made no larger than `pixels` (kept in shape), never enlarged, turned as its camera recorded;
    // from a file of any size.
    picture,
};

// The picture fitted as `fit` says; null when there is none, it is refused, or it cannot be decoded.
QImage read(const QString &path, QSize pixels, Fit fit = Fit::icon);
// Whether an SVG document's text names no other file for Qt to open.
bool isSelfContainedSvg(QByteArrayView text);
}
