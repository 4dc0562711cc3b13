/*
 * Turns typed text into a number, converts it between two unit symbols and turns the answer back
 * into text. A caller chains parse, convert and format; the first two return an empty optional
 * when they have no answer, which keeps a failure apart from a real 0. Lengths and masses go
 * through the factors in units(), temperatures through Celsius. The lists in symbols() and the
 * keys of units() are separate, so a new unit has to go into both. The C locale and the unit table
 * are built on first use and only read afterwards.
 */
#include "Calc.h"

#include <QChar>

#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {
// A "C" locale of our own: strtod and printf would otherwise follow LC_NUMERIC, which Qt sets
// from the environment (a comma in German).
locale_t cLocale()
{
    // The static is initialized once even when several threads make the first call, and it is kept
    // until the process ends.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isEdgeSpace(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it is named on its own.
    // The category takes in the no-break space but leaves out line breaks.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}
}

QList<Calc::Dimension> Calc::allDimensions()
{
    return {Dimension::Length, Dimension::Mass, Dimension::Temperature};
}

QString Calc::rawValue(Dimension dimension)
{
    switch (dimension) {
    case Dimension::Length:
        return QStringLiteral("length");
    case Dimension::Mass:
        return QStringLiteral("mass");
    case Dimension::Temperature:
        return QStringLiteral("temperature");
    }
    return {};
}

std::optional<Calc::Dimension> Calc::dimensionFrom(const QString &raw)
{
    for (Dimension d : allDimensions())
        if (rawValue(d) == raw)
            return d;
    return std::nullopt;
}

QStringList Calc::symbols(Dimension dimension)
{
    switch (dimension) {
    case Dimension::Length:
        return {"mm", "cm", "m", "km", "in", "ft", "yd", "mi"};
    case Dimension::Mass:
        return {"mg", "g", "kg", "oz", "lb"};
    case Dimension::Temperature:
        return {"c", "f", "k"};
    }
    return {};
}

const QHash<QString, Calc::Unit> &Calc::units()
{
    static const QHash<QString, Unit> table{
        {"mm", {Dimension::Length, 0.001}},   {"cm", {Dimension::Length, 0.01}},
        {"m", {Dimension::Length, 1}},        {"km", {Dimension::Length, 1000}},
        {"in", {Dimension::Length, 0.0254}},  {"ft", {Dimension::Length, 0.3048}},
        {"yd", {Dimension::Length, 0.9144}},  {"mi", {Dimension::Length, 1609.344}},
        {"mg", {Dimension::Mass, 0.001}},     {"g", {Dimension::Mass, 1}},
        {"kg", {Dimension::Mass, 1000}},      {"oz", {Dimension::Mass, 28.349523125}},
        {"lb", {Dimension::Mass, 453.59237}}, {"c", {Dimension::Temperature, 0}},
        {"f", {Dimension::Temperature, 0}},   {"k", {Dimension::Temperature, 0}},
    };
    return table;
}

bool Calc::belowAbsoluteZero(double value, const QString &unit)
{
    const QString key = unit.toLower();
    // Compared in the unit itself, so the limit typed exactly is never refused by a rounding.
    if (key == u"k")
        return value < 0;
    // The limit itself passes: -273.15 is accepted, -273.16 is not.
    if (key == u"c")
        return value < -273.15;
    if (key == u"f")
        return value < -459.67;
    return false;
}

std::optional<double> Calc::convert(double value, const QString &from, const QString &to)
{
    const QString fromKey = from.toLower();
    const QString toKey = to.toLower();
    const auto &table = units();
    const auto f = table.constFind(fromKey);
    const auto t = table.constFind(toKey);
    if (f == table.cend() || t == table.cend() || f->dimension != t->dimension)
        return std::nullopt;
    // Through the base unit: 5 km to mi is 5 * 1000 / 1609.344, about 3.10686. Temperatures must
    // not get here, since their factor is 0.
    if (f->dimension != Dimension::Temperature)
        return value * f->toBase / t->toBase;
    if (belowAbsoluteZero(value, fromKey))
        return std::nullopt;
    // Celsius is the middle step for each pair, so three units need no formula per pair: 212 f
    // becomes 180 * 5 / 9 = 100, then 373.15 for k.
    double celsius = value;
    if (fromKey == u"f")
        celsius = (value - 32) * 5 / 9;
    else if (fromKey == u"k")
        celsius = value - 273.15;
    if (toKey == u"f")
        return celsius * 9 / 5 + 32;
    if (toKey == u"k")
        return celsius + 273.15;
    return celsius;
}

QString Calc::format(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("\u2014");
    // The 1e15 bound also keeps the cast to qint64 in range.
    if (value == std::round(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // to_chars ignores the locale; "general" with precision 6 is printf's %g.
    char buffer[64];
    // Six significant digits: 3.106856 gives "3.10686", 1234567.5 gives "1.23457e+06".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

std::optional<double> Calc::parse(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isEdgeSpace(text.at(begin)))
        ++begin;
    while (end > begin && isEdgeSpace(text.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    const QByteArray bytes = text.mid(begin, end - begin).toUtf8();
    // strtod skips leading white space (line breaks too), which must fail here.
    if (std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    char *stop = nullptr;
    const double value = strtod_l(bytes.constData(), &stop, cLocale());
    // The whole text must be used up: "5 km" stops after the 5 and fails. A number too large for a
    // double comes back as infinity, which format shows as a dash.
    if (stop != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}
