/*
 * Checks the symbol drawings as data: the exact list of names, that each path string can be parsed
 * completely, and that the shapes lie within a 24 x 24 grid. Bounds come from parsing the strings
 * into a QPainterPath, so they cover the bare outlines without any stroke width.
 */
#include "SVGPath.h"
#include "SymbolGlyphs.h"

#include <gtest/gtest.h>

#include <QPainterPath>

namespace {
QRectF boundsOf(const QStringList &paths)
{
    // All strings are parsed into one path, so the result is the union of their bounds; an empty
    // list gives a null rectangle.
    QPainterPath path;
    for (const QString &d : paths)
        SVGPath::parse(d, path);
    return path.boundingRect();
}
}

TEST(SymbolGlyphs, EveryNamedSymbolHasDrawingThatReadsToTheEndInsideTheGrid)
{
    const QStringList expected = {"airpods",
                                  "airpodsmax",
                                  "airpodspro",
                                  "battery.0",
                                  "battery.100",
                                  "battery.25",
                                  "battery.50",
                                  "battery.75",
                                  "bolt.fill",
                                  "camera.viewfinder",
                                  "chevron.down",
                                  "chevron.up",
                                  "computermouse.fill",
                                  "dot.radiowaves.left.and.right",
                                  "headphones",
                                  "keyboard.fill",
                                  "rectangle.fill",
                                  "tray.and.arrow.down.fill"};
    // The order counts too: names sort as text, which puts battery.100 before battery.25.
    EXPECT_EQ(SymbolGlyphs::names(), expected);
    const QRectF grid(0, 0, 24, 24);
    for (const QString &name : SymbolGlyphs::names()) {
        SCOPED_TRACE(name.toStdString());
        const SymbolGlyph g = SymbolGlyphs::glyph(name);
        EXPECT_FALSE(g.isEmpty());
        // A string that stops parsing halfway could still have bounds inside the grid, so reading
        // to the end is checked separately.
        for (const QString &d : g.strokes + g.fills)
            EXPECT_TRUE(SVGPath::readsToEnd(d)) << d.toStdString();
        EXPECT_TRUE(grid.contains(boundsOf(g.strokes + g.fills)));
    }
    EXPECT_TRUE(SymbolGlyphs::glyph(QStringLiteral("no.such.symbol")).isEmpty());
}

TEST(SymbolGlyphs, BatteryChargeGrowsWithItsLevelAndStaysInsideTheBody)
{
    // Only the first stroke is measured, so that further strokes cannot widen the body. All four
    // charges below are compared with this one outline.
    const QRectF body = boundsOf({SymbolGlyphs::glyph(QStringLiteral("battery.0")).strokes.first()});
    EXPECT_TRUE(SymbolGlyphs::glyph(QStringLiteral("battery.0")).fills.isEmpty());
    // Starting at 0 makes the first charge fail as well if it has no fill, since its bounds would
    // have no width.
    double previous = 0;
    for (const char *name : {"battery.25", "battery.50", "battery.75", "battery.100"}) {
        SCOPED_TRACE(name);
        const QRectF charge = boundsOf(SymbolGlyphs::glyph(QString::fromLatin1(name)).fills);
        EXPECT_GT(charge.width(), previous);
        previous = charge.width();
        // Clear of the outline's stroke (up to 2 units wide, so 1 inside) by at least a unit.
        EXPECT_GE(charge.left(), body.left() + 2);
        EXPECT_LE(charge.right(), body.right() - 2);
        EXPECT_GE(charge.top(), body.top() + 2);
        EXPECT_LE(charge.bottom(), body.bottom() - 2);
    }
}
