#include "SymbolGlyphs.h"

#include <QHash>

namespace {
// Battery body and nub, stroked; the charge is a filled bar inside, as far from the stroke's
// inner edge on every side.
const QString batteryBody = QStringLiteral("M5 7h11a2.5 2.5 0 0 1 2.5 2.5v5A2.5 2.5 0 0 1 16 17H5a2.5 2.5 0 0 1-2.5-2.5v-5A2.5 2.5 0 0 1 5 7z");
const QString batteryNub = QStringLiteral("M21.5 10.5v3");

QString chargeBar(double units)
{
    return QStringLiteral("M5.5 9.25h%1a0.75 0.75 0 0 1 0.75 0.75v4a0.75 0.75 0 0 1-0.75 0.75h-%1a0.75 0.75 0 0 1-0.75-0.75v-4a0.75 0.75 0 0 1 0.75-0.75z")
        .arg(units);
}

SymbolGlyph battery(double units)
{
    SymbolGlyph g{{batteryBody, batteryNub}, {}};
    if (units > 0)
        g.fills << chargeBar(units);
    return g;
}

const QHash<QString, SymbolGlyph> &table()
{
    static const QHash<QString, SymbolGlyph> glyphs = {
        {QStringLiteral("battery.100"), battery(10)},
        {QStringLiteral("battery.75"), battery(7.125)},
        {QStringLiteral("battery.50"), battery(4.25)},
        {QStringLiteral("battery.25"), battery(1.375)},
        {QStringLiteral("battery.0"), battery(0)},
        {QStringLiteral("bolt.fill"),
         {{}, {QStringLiteral("M14 1.5L4.5 13.5h6.25L9.5 22.5l10-12.5h-6.25L14 1.5z")}}},
        // Four corner brackets round a small camera whose lens is a hole.
        {QStringLiteral("camera.viewfinder"),
         {{QStringLiteral("M2.5 8V5.5a3 3 0 0 1 3-3H8"), QStringLiteral("M16 2.5h2.5a3 3 0 0 1 3 3V8"),
           QStringLiteral("M21.5 16v2.5a3 3 0 0 1-3 3H16"), QStringLiteral("M8 21.5H5.5a3 3 0 0 1-3-3V16")},
          {QStringLiteral("M8 8.5h1.75l1-1.5h2.5l1 1.5H16a1.5 1.5 0 0 1 1.5 1.5v5a1.5 1.5 0 0 1-1.5 1.5H8a1.5 1.5 0 0 1-1.5-1.5v-5A1.5 1.5 0 0 1 8 8.5z"
                          "M12 10.25a2.25 2.25 0 1 0 0 4.5 2.25 2.25 0 0 0 0-4.5z")}}},
        // A filled tray with an arrow dropping into it.
        {QStringLiteral("tray.and.arrow.down.fill"),
         {{QStringLiteral("M12 2.5v9"), QStringLiteral("M8 8l4 4 4-4")},
          {QStringLiteral("M2.5 14.5h5l1.5 2.5h6l1.5-2.5h5V19a2.5 2.5 0 0 1-2.5 2.5H5A2.5 2.5 0 0 1 2.5 19z")}}},
    };
    return glyphs;
}
}

namespace SymbolGlyphs {

SymbolGlyph glyph(const QString &name)
{
    return table().value(name);
}

QStringList names()
{
    QStringList list = table().keys();
    list.sort();
    return list;
}

}
