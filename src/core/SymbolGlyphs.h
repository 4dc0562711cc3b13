#pragma once

#include <QString>
#include <QStringList>

// A symbol drawn by the program itself: SVG path data on the 24 x 24 grid, some parts stroked
// (round caps and joins, like the line icons) and some filled (even-odd, so an inner shape
// cuts a hole).
struct SymbolGlyph {
    QStringList strokes;
    QStringList fills;
    bool isEmpty() const { return strokes.isEmpty() && fills.isEmpty(); }
};

// The symbols notices name ("battery.75", "bolt.fill", "camera.viewfinder", ...), each our own
// drawing. An unknown name is an empty glyph, which draws nothing.
namespace SymbolGlyphs {
SymbolGlyph glyph(const QString &name);
QStringList names();
}
