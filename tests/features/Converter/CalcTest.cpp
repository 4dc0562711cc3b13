/*
 * These tests cover the unit converter's arithmetic, its number formatting and its parsing of
 * typed text. The conversion and format tables are shared and run twice, once as the process
 * starts and once under a German locale, since the results must not depend on the decimal comma. A
 * conversion without a result is an empty optional, while a number that isn't finite is formatted
 * as a dash.
 */
#include "Calc.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
struct Conversion {
    double value;
    const char *from;
    const char *to;
    std::optional<QString> shown; // nullopt: no conversion
};

// Unit symbols match in any case, as KM and Mi show. Unknown symbols, an empty one and pairs from
// different dimensions give no result.
const Conversion conversions[] = {
    {1, "km", "mi", "0.621371"},     {1, "mi", "km", "1.60934"},    {1, "KM", "Mi", "0.621371"},
    {1, "lb", "kg", "0.453592"},     {1, "oz", "g", "28.3495"},     {100, "c", "f", "212"},
    {-40, "c", "f", "-40"},          {0, "k", "c", "-273.15"},      {32, "f", "c", "0"},
    {98.6, "f", "c", "37"},          {3, "in", "in", "3"},          {1e15, "km", "m", "1e+18"},
    {1, "nm", "m", std::nullopt},    {1, "", "m", std::nullopt},    {1, "°c", "f", std::nullopt},
    {1, "meter", "m", std::nullopt}, {1, "kg", "km", std::nullopt}, {1, "c", "m", std::nullopt},
    {1, "g", "f", std::nullopt},
};

struct Formatted {
    double value;
    const char *shown;
};

// Whole numbers below 1e15 are written out in full; from there on they take an exponent. Others
// keep six significant digits, so 1234567.5 becomes 1.23457e+06. Negative zero loses its sign.
const Formatted formats[] = {
    {2.5, "2.5"},
    {100, "100"},
    {999999999999999.0, "999999999999999"},
    {1e15, "1e+15"},
    {1234567.5, "1.23457e+06"},
    {0.00001234, "1.234e-05"},
    {-0.0, "0"},
    {-273.15, "-273.15"},
    {std::numeric_limits<double>::quiet_NaN(), "\u2014"},
    {std::numeric_limits<double>::infinity(), "\u2014"},
    {-std::numeric_limits<double>::infinity(), "\u2014"},
};

void expectTables()
{
    for (const Conversion &c : conversions) {
        SCOPED_TRACE(QStringLiteral("%1 %2 → %3").arg(c.value).arg(c.from, c.to).toStdString());
        const auto result = Calc::convert(c.value, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        // Stops here when only one side has a value, so the dereferences below are reached with
        // both set.
        ASSERT_EQ(result.has_value(), c.shown.has_value());
        if (result) {
            EXPECT_EQ(Calc::format(*result), *c.shown);
        }
    }
    for (const Formatted &f : formats)
        EXPECT_EQ(Calc::format(f.value), QString::fromUtf8(f.shown)) << f.value;
}

// The process locale as the program would have it under LC_ALL=de_DE.UTF-8 (Qt sets it from
// the environment), restored afterwards.
class GermanLocale {
public:
    // setlocale() returns a pointer that a later call may overwrite, so the old name is copied
    // into a string before the locale is changed. The locale belongs to the whole process, which
    // is why the destructor must put it back.
    GermanLocale() : m_old(std::setlocale(LC_ALL, nullptr))
    {
        m_set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~GermanLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool isSet() const { return m_set; }

private:
    std::string m_old;
    bool m_set = false;
};
}

TEST(Calc, ConvertsAndFormatsTheTables)
{
    expectTables();
}

TEST(Calc, IgnoresTheProcessLocale)
{
    GermanLocale german;
    // Without the locale installed, setlocale() fails and changes nothing; the checks below would
    // then pass without testing anything.
    ASSERT_TRUE(german.isSet()) << "the de_DE.UTF-8 locale is missing (package locales-all)";
    expectTables();
    EXPECT_EQ(Calc::parse("1.5"), 1.5);
    // The comma is refused even where the locale uses it as the decimal sign.
    EXPECT_EQ(Calc::parse("1,5"), std::nullopt);
}

TEST(Calc, ConversionToItselfGoesThroughTheArithmetic)
{
    // Equal units get no shortcut: the value is multiplied by the unit's factor and divided by it
    // again, and the result must match that arithmetic exactly.
    EXPECT_EQ(*Calc::convert(3, "in", "in"), 3 * 0.0254 / 0.0254);
    // NaN passes through as a value; the absolute zero limit doesn't turn it into a missing
    // result.
    EXPECT_TRUE(std::isnan(*Calc::convert(std::nan(""), "c", "f")));
}

TEST(Calc, ParsesStrictly)
{
    // Spaces, tabs and no-break spaces are trimmed at the ends, but a newline is refused, as is a
    // space between digits. Hexadecimal floats are accepted: 0x1p3 is 1 × 2³ = 8.
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"1", 1.0},
        {" 2 ", 2.0},
        {"\t3\t", 3.0},
        {"1e3", 1000.0},
        {"-4.5", -4.5},
        {"0x1p3", 8.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1,5", std::nullopt},
        {"1 000", std::nullopt},
        {"\n1", std::nullopt},
        {"1\n", std::nullopt},
        {"1x", std::nullopt},
        {"\u00a012\u00a0", 12.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Calc::parse(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_TRUE(std::isinf(*Calc::parse("inf")));
    // A number too large for a double parses as infinity instead of failing, and format() then
    // shows the dash.
    EXPECT_TRUE(std::isinf(*Calc::parse("1e400")));
}

TEST(Calc, DimensionsAndTheirUnits)
{
    EXPECT_EQ(Calc::dimensionFrom("mass"), Calc::Dimension::Mass);
    // Dimension names are case sensitive, unlike unit symbols.
    EXPECT_EQ(Calc::dimensionFrom("Mass"), std::nullopt);
    int count = 0;
    for (Calc::Dimension d : Calc::allDimensions()) {
        EXPECT_EQ(Calc::dimensionFrom(Calc::rawValue(d)), d);
        for (const QString &symbol : Calc::symbols(d)) {
            ASSERT_TRUE(Calc::units().contains(symbol)) << symbol.toStdString();
            EXPECT_EQ(Calc::units().value(symbol).dimension, d);
            ++count;
        }
    }
    // Counted from both sides: a unit added to units() but left out of its dimension's symbols()
    // makes the two numbers differ.
    EXPECT_EQ(count, 16);
    EXPECT_EQ(Calc::units().size(), 16);
}

// No temperature lies below absolute zero: in its own unit, the limit itself converts and
// anything under it has no result, in every direction.
TEST(Calc, NothingBelowAbsoluteZero)
{
    // The limits are 0 K, −273.15 °C and −459.67 °F. −40 is listed in all three units because it
    // is valid in two of them and too cold only in kelvin. Lengths and masses have no lower limit.
    const struct {
        double value;
        const char *unit;
        bool below;
        const char *inKelvin; // nullptr: no conversion
    } cases[] = {
        {0, "k", false, "0"},        {-40, "k", true, nullptr},      {-0.001, "K", true, nullptr},
        {-273.15, "c", false, "0"},  {-273.16, "c", true, nullptr},  {-40, "c", false, "233.15"},
        {-459.67, "f", false, "0"},  {-459.68, "F", true, nullptr},  {-40, "f", false, "233.15"},
        {-40, "km", false, nullptr}, {-1e300, "lb", false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.value).arg(QString::fromUtf8(c.unit)).toStdString());
        EXPECT_EQ(Calc::belowAbsoluteZero(c.value, QString::fromUtf8(c.unit)), c.below);
        const QString unit = QString::fromUtf8(c.unit).toLower();
        // For other units the missing kelvin value only means that the column doesn't apply, so
        // the conversions below are skipped.
        if (unit != u"k" && unit != u"c" && unit != u"f")
            continue;
        const auto kelvin = Calc::convert(c.value, unit, QStringLiteral("k"));
        ASSERT_EQ(kelvin.has_value(), c.inKelvin != nullptr);
        if (kelvin) {
            EXPECT_EQ(Calc::format(*kelvin), QString::fromUtf8(c.inKelvin));
        }
        // The target may be the source unit itself, and a value below the limit is refused there
        // too.
        for (const char *to : {"c", "f", "k"})
            EXPECT_EQ(Calc::convert(c.value, unit, QString::fromUtf8(to)).has_value(), !c.below) << to;
    }
}
