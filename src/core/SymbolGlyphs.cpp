/*
 * Keeps the drawings of the named symbols in one hash, built on first use and only read
 * afterwards. Lookups copy a glyph out of it by name. The battery levels share one outline and
 * differ only in the length of a computed bar, while the other symbols are literal path data.
 */
#include "SymbolGlyphs.h"

#include <QHash>

namespace {
// Battery body and nub, stroked; the charge is a filled bar inside, as far from the stroke's
// inner edge on every side.
const QString batteryBody =
    QStringLiteral("M5 7h11a2.5 2.5 0 0 1 2.5 2.5v5A2.5 2.5 0 0 1 16 17H5a2.5 2.5 0 0 1-2.5-2.5v-5A2.5 2.5 0 0 1 5 7z");
// Runs from y 10.5 to 13.5, centred on the body's middle line at y 12.
const QString batteryNub = QStringLiteral("M21.5 10.5v3");

// The argument is the straight part of the bar's top and bottom edges; the rounded corners add
// 0.75 at each end. The bar therefore spans x 4.75 to 6.25 + units. At 10 units it ends at 16.25,
// which leaves 2.25 to the body's outline at 18.5, the same as on the left, above and below. The
// full bar is thus 11.5 wide, and a partial charge is that share less 1.5 for the corners: 75% is
// 8.625 - 1.5 = 7.125 units.
QString chargeBar(double units)
{
    // One arg() call fills both %1 marks, so the top edge and the way back stay equally long and
    // the path closes. It writes a decimal point whatever the locale, as path data requires.
    return QStringLiteral("M5.5 9.25h%1a0.75 0.75 0 0 1 0.75 0.75v4a0.75 0.75 0 0 1-0.75 0.75h-%1a0.75 0.75 0 0 "
                          "1-0.75-0.75v-4a0.75 0.75 0 0 1 0.75-0.75z")
        .arg(units);
}

SymbolGlyph battery(double units)
{
    SymbolGlyph g{{batteryBody, batteryNub}, {}};
    // At 0 units the corners alone would still draw a pill 1.5 wide, so an empty battery gets no
    // bar at all.
    if (units > 0)
        g.fills << chargeBar(units);
    return g;
}

// The first call builds the hash from the string constants above, so it must not come from another
// file's static initialiser, which could run before they exist.
const QHash<QString, SymbolGlyph> &table()
{
    // Each entry lists strokes first, then fills; an empty pair of braces means none of that kind.
    // A hole has to stay in the same string as the shape it cuts, since even-odd filling works
    // within one path. Full circles are written as two half-turn arcs, because an arc that ends
    // where it starts draws nothing: a radius of 3.5 goes 7 down, then 7 back up.
    static const QHash<QString, SymbolGlyph> glyphs = {
        {QStringLiteral("battery.100"), battery(10)},
        {QStringLiteral("battery.75"), battery(7.125)},
        {QStringLiteral("battery.50"), battery(4.25)},
        {QStringLiteral("battery.25"), battery(1.375)},
        {QStringLiteral("battery.0"), battery(0)},
        {QStringLiteral("bolt.fill"), {{}, {QStringLiteral("M14 1.5L4.5 13.5h6.25L9.5 22.5l10-12.5h-6.25L14 1.5z")}}},
        // Four corner brackets round a small camera whose lens is a hole.
        {QStringLiteral("camera.viewfinder"),
         {{QStringLiteral("M2.5 8V5.5a3 3 0 0 1 3-3H8"), QStringLiteral("M16 2.5h2.5a3 3 0 0 1 3 3V8"),
           QStringLiteral("M21.5 16v2.5a3 3 0 0 1-3 3H16"), QStringLiteral("M8 21.5H5.5a3 3 0 0 1-3-3V16")},
          {QStringLiteral("M8 8.5h1.75l1-1.5h2.5l1 1.5H16a1.5 1.5 0 0 1 1.5 1.5v5a1.5 1.5 0 0 1-1.5 1.5H8a1.5 1.5 0 0 "
                          "1-1.5-1.5v-5A1.5 1.5 0 0 1 8 8.5z"
                          "M12 10.25a2.25 2.25 0 1 0 0 4.5 2.25 2.25 0 0 0 0-4.5z")}}},
        // A filled tray with an arrow dropping into it.
        {QStringLiteral("tray.and.arrow.down.fill"),
         {{QStringLiteral("M12 2.5v9"), QStringLiteral("M8 8l4 4 4-4")},
          {QStringLiteral("M2.5 14.5h5l1.5 2.5h6l1.5-2.5h5V19a2.5 2.5 0 0 1-2.5 2.5H5A2.5 2.5 0 0 1 2.5 19z")}}},
        // Devices of the battery notices.
        {QStringLiteral("headphones"),
         {{QStringLiteral("M4.5 15v-3a7.5 7.5 0 0 1 15 0v3")},
          {QStringLiteral("M3 14.5a1 1 0 0 1 1-1h2.5a1 1 0 0 1 1 1v6a1 1 0 0 1-1 1H5a2 2 0 0 1-2-2z"),
           QStringLiteral("M21 14.5a1 1 0 0 0-1-1h-2.5a1 1 0 0 0-1 1v6a1 1 0 0 0 1 1H19a2 2 0 0 0 2-2z")}}},
        // Over-ear cups under a wide canopy.
        {QStringLiteral("airpodsmax"),
         {{QStringLiteral("M5.5 12v-1.5a6.5 6.5 0 0 1 13 0V12"), QStringLiteral("M7.5 4.5h9")},
          {QStringLiteral("M3 13.5a1.5 1.5 0 0 1 1.5-1.5h3.5v9h-3.5A1.5 1.5 0 0 1 3 19.5z"),
           QStringLiteral("M21 13.5a1.5 1.5 0 0 0-1.5-1.5H16v9h3.5a1.5 1.5 0 0 0 1.5-1.5z")}}},
        // Two earbuds, long stems.
        {QStringLiteral("airpods"),
         {{QStringLiteral("M9.75 9.5v9.5"), QStringLiteral("M14.25 9.5v9.5")},
          {QStringLiteral("M7.5 4a3.5 3.5 0 1 0 0 7 3.5 3.5 0 1 0 0-7z"),
           QStringLiteral("M16.5 4a3.5 3.5 0 1 0 0 7 3.5 3.5 0 1 0 0-7z")}}},
        // Two earbuds with short stems and soft tips.
        {QStringLiteral("airpodspro"),
         {{QStringLiteral("M9.75 10v5.5"), QStringLiteral("M14.25 10v5.5")},
          {QStringLiteral("M7.5 5a3.5 3.5 0 1 0 0 7 3.5 3.5 0 1 0 0-7z"),
           QStringLiteral("M16.5 5a3.5 3.5 0 1 0 0 7 3.5 3.5 0 1 0 0-7z"),
           QStringLiteral("M3 7.5a1.25 1.25 0 1 0 0 2.5 1.25 1.25 0 1 0 0-2.5z"),
           QStringLiteral("M21 7.5a1.25 1.25 0 1 0 0 2.5 1.25 1.25 0 1 0 0-2.5z")}}},
        // A mouse whose wheel is a hole.
        {QStringLiteral("computermouse.fill"),
         {{},
          {QStringLiteral("M12 2.5a6 6 0 0 1 6 6v7a6 6 0 0 1-12 0v-7a6 6 0 0 1 6-6z"
                          "M11.25 5.5h1.5v4h-1.5z")}}},
        // A keyboard whose keys are holes.
        {QStringLiteral("keyboard.fill"),
         {{},
          {QStringLiteral("M3.5 6h17a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-17a2 2 0 0 1-2-2v-8a2 2 0 0 1 2-2z"
                          "M4.5 8.5h2v2h-2z"
                          "M8.5 8.5h2v2h-2z"
                          "M12.5 8.5h2v2h-2z"
                          "M16.5 8.5h3v2h-3z"
                          "M6.5 12h2v2h-2z"
                          "M10.5 12h2v2h-2z"
                          "M14.5 12h2v2h-2z"
                          "M7 14.75h10v1.5H7z")}}},
        // A trackpad.
        {QStringLiteral("rectangle.fill"),
         {{},
          {QStringLiteral("M4.5 4.5h15a2.5 2.5 0 0 1 2.5 2.5v10a2.5 2.5 0 0 1-2.5 2.5h-15A2.5 2.5 0 0 1 2 17V7a2.5 2.5 "
                          "0 0 1 2.5-2.5z")}}},
        // A dot sending waves both ways.
        {QStringLiteral("dot.radiowaves.left.and.right"),
         {{QStringLiteral("M8.5 8.5a5 5 0 0 0 0 7"), QStringLiteral("M15.5 8.5a5 5 0 0 1 0 7"),
           QStringLiteral("M5.5 5.5a9.2 9.2 0 0 0 0 13"), QStringLiteral("M18.5 5.5a9.2 9.2 0 0 1 0 13")},
          {QStringLiteral("M12 10a2 2 0 1 0 0 4 2 2 0 1 0 0-4z")}}},
        // Folding chevrons (the timer's task list).
        {QStringLiteral("chevron.down"), {{QStringLiteral("M6 9l6 6 6-6")}, {}}},
        {QStringLiteral("chevron.up"), {{QStringLiteral("M6 15l6-6 6 6")}, {}}},
    };
    return glyphs;
}
}

namespace SymbolGlyphs {

SymbolGlyph glyph(const QString &name)
{
    // value() returns a default-constructed glyph for an unknown name and, unlike a non-const
    // operator[], adds no entry.
    return table().value(name);
}

QStringList names()
{
    QStringList list = table().keys();
    // QHash keeps no defined key order, and it can change from run to run, so sorting makes the
    // list stable.
    list.sort();
    return list;
}

}
