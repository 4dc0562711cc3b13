#pragma once

#include <QPointF>
#include <QString>

class QPainterPath;

// Receives the drawing of a path-data text. QPainterPath is the usual target; tests record.
class SVGPathSink {
public:
    virtual ~SVGPathSink() = default;
    virtual void moveTo(QPointF p) = 0;
    virtual void lineTo(QPointF p) = 0;
    virtual void cubicTo(QPointF c1, QPointF c2, QPointF end) = 0;
    virtual void quadTo(QPointF c, QPointF end) = 0;
    virtual void close() = 0;
};

// Reads SVG path data (the `d` attribute grammar: M L H V C S Q T A Z, absolute and relative,
// implicit repetition). Never fails: reading stops at the first thing it cannot read and keeps
// what was drawn up to there. Coordinates are passed on unscaled.
namespace SVGPath {
void parse(const QString &data, SVGPathSink &sink);
void parse(const QString &data, QPainterPath &path);
// True when reading used up the whole text and no argument set was left incomplete.
bool readsToEnd(const QString &data);

// Appends an elliptical arc as cubic pieces of at most a quarter turn each, or a line when a
// radius is zero; nothing when `to` equals `from`.
void addArc(SVGPathSink &sink, QPointF from, QPointF to, double rx, double ry, double rotationDeg, bool largeArc,
            bool sweep);
void addArc(QPainterPath &path, QPointF from, QPointF to, double rx, double ry, double rotationDeg, bool largeArc,
            bool sweep);
}
