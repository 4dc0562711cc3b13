#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the converter measures. Views read it as "ConverterDimension" (ConverterDimension.Mass);
// it is stored by its raw value (rawValue/dimensionFrom).
namespace ConverterDimensionEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ConverterDimension)
enum class Dimension { Length, Mass, Temperature };
Q_ENUM_NS(Dimension)
}

// The converter's arithmetic: sixteen units in three dimensions, one conversion by unit symbols
// and one display format. Pure, callable from any thread, independent of the process locale.
namespace Calc {
using Dimension = ConverterDimensionEnum::Dimension;

struct Unit {
    Dimension dimension;
    // Base units (metre, gram) in one of this unit; unused for temperatures, which convert by formula.
    double toBase;
};

// In chip order.
QList<Dimension> allDimensions();
// "length", "mass", "temperature".
QString rawValue(Dimension dimension);
// Exact and case-sensitive; anything else is no dimension.
std::optional<Dimension> dimensionFrom(const QString &raw);
// The units of a dimension in display order.
QStringList symbols(Dimension dimension);
// Lower-case symbol → unit; built once.
const QHash<QString, Unit> &units();

// Whether `value` is a temperature below absolute zero in its own unit (`unit`, any case): no
// such temperature exists. False for every other unit.
bool belowAbsoluteZero(double value, const QString &unit);
// Nothing when a symbol (any case) is unknown, the two measure different things, or the value
// is below absolute zero.
std::optional<double> convert(double value, const QString &from, const QString &to);
// "—" for non-finite values; whole numbers below 1e15 as plain integers; otherwise "%g" with a
// full stop whatever the locale.
QString format(double value);
// The text as a number, strictly as strtod reads it in the C locale, after removing spaces and
// tabs around it (not line breaks); nothing when any character is left over or the text is empty.
std::optional<double> parse(const QString &text);
}
