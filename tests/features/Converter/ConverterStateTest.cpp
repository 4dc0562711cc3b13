/*
 * Exercises the converter's state object over a preferences file in a temporary folder. The
 * dimension and the two units live in the preferences, and a value written there after the object
 * is built takes effect at once. So some tests drive the object and read the stored strings back,
 * while others write the strings and look at the answer. A conversion that cannot be done shows as
 * an em dash instead of an error.
 */
#include "ConverterState.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class ConverterStateTest : public testing::Test {
protected:
    // Declaration order matters: the preferences path comes from the folder, and the state keeps a
    // pointer to the preferences, so each is built after what it needs and destroyed before it.
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath("defaults.json")};
    ConverterState state{&defaults};

    QString stored(const QString &key) const { return defaults.stringValue(key).value_or("(none)"); }
};
}

TEST_F(ConverterStateTest, FirstUseIsKilometresToMiles)
{
    EXPECT_EQ(state.dimension(), Calc::Dimension::Length);
    EXPECT_EQ(state.input(), "1");
    EXPECT_EQ(state.fromLabel(), "km");
    EXPECT_EQ(state.toLabel(), "mi");
    EXPECT_EQ(state.result(), "0.621371");
    EXPECT_EQ(state.picking(), ConverterState::Side::None);
    // The first-use values are fallbacks; reading them must not write them.
    EXPECT_FALSE(defaults.contains(ConverterState::dimensionKey));
}

TEST_F(ConverterStateTest, ResultOfTypedInputs)
{
    // Spaces around a number are ignored but line breaks are not, and a comma is no decimal point.
    // 1e400 overflows a double, so it is refused like "inf". Hexadecimal is read: 0x1p3 is 8, and
    // 8 km is 4.97097 mi.
    const struct {
        const char *input;
        const char *result;
    } cases[] = {
        {"", "\u2014"},     {" 2 ", "1.24274"}, {"1,5", "\u2014"}, {"inf", "\u2014"},    {"1e400", "\u2014"},
        {"1e3", "621.371"}, {"\n1", "\u2014"},  {"1\n", "\u2014"}, {"0x1p3", "4.97097"},
    };
    QSignalSpy results(&state, &ConverterState::resultChanged);
    for (const auto &c : cases) {
        state.setInput(QString::fromUtf8(c.input));
        EXPECT_EQ(state.result(), QString::fromUtf8(c.result)) << c.input;
    }
    // One signal for each input, even where a dash follows a dash.
    EXPECT_EQ(results.count(), std::size(cases));
}

TEST_F(ConverterStateTest, ChipsStoreTheirPairAndKeepTheInput)
{
    const struct {
        Calc::Dimension dimension;
        const char *raw, *from, *to, *result;
        QStringList labels;
    } cases[] = {
        {Calc::Dimension::Mass, "mass", "kg", "lb", "2.20462", {"mg", "g", "kg", "oz", "lb"}},
        {Calc::Dimension::Temperature, "temperature", "c", "f", "33.8", {"°C", "°F", "K"}},
        {Calc::Dimension::Length, "length", "km", "mi", "0.621371", {"mm", "cm", "m", "km", "in", "ft", "yd", "mi"}},
    };
    // The order of the cases counts: the state starts at Length, and choosing the current
    // dimension stores nothing, so Length can only be checked after another dimension. For
    // temperature, 1 × 1.8 + 32 gives 33.8.
    for (const auto &c : cases) {
        state.selectDimension(int(c.dimension));
        EXPECT_EQ(stored(ConverterState::dimensionKey), c.raw);
        EXPECT_EQ(stored(ConverterState::fromKey), c.from);
        EXPECT_EQ(stored(ConverterState::toKey), c.to);
        EXPECT_EQ(state.input(), "1");
        EXPECT_EQ(state.result(), c.result);
        EXPECT_EQ(state.pickerLabels(), c.labels);
    }
    state.selectDimension(int(Calc::Dimension::Temperature));
    EXPECT_EQ(state.fromLabel(), "°C");
    EXPECT_EQ(state.toLabel(), "°F");
}

TEST_F(ConverterStateTest, TheCurrentChipDoesNothing)
{
    // Moves off the default km to mi pair first; a chip that reset the units would bring "mi"
    // back.
    state.openPicker(ConverterState::Side::To);
    state.pickUnit("m");
    state.setInput("2");
    QSignalSpy units(&state, &ConverterState::unitsChanged);
    state.selectDimension(int(Calc::Dimension::Length));
    EXPECT_EQ(units.count(), 0);
    EXPECT_EQ(state.toUnit(), "m");
    EXPECT_EQ(state.result(), "2000");
}

TEST_F(ConverterStateTest, AnUnknownStoredDimensionActsAsLengthUntilAnotherChip)
{
    defaults.setString(ConverterState::dimensionKey, "volume");
    EXPECT_EQ(state.dimension(), Calc::Dimension::Length);
    EXPECT_EQ(state.pickerSymbols(), Calc::symbols(Calc::Dimension::Length));
    // Length is already in effect here, so this counts as the current chip and the unknown text
    // survives.
    state.selectDimension(int(Calc::Dimension::Length));
    EXPECT_EQ(stored(ConverterState::dimensionKey), "volume");
    state.selectDimension(int(Calc::Dimension::Mass));
    EXPECT_EQ(stored(ConverterState::dimensionKey), "mass");
}

TEST_F(ConverterStateTest, SwappingTwiceRestores)
{
    state.swapUnits();
    EXPECT_EQ(stored(ConverterState::fromKey), "mi");
    EXPECT_EQ(stored(ConverterState::toKey), "km");
    EXPECT_EQ(state.result(), "1.60934");
    state.swapUnits();
    EXPECT_EQ(state.result(), "0.621371");
}

TEST_F(ConverterStateTest, PickerStoresTheSideAndCloses)
{
    state.pickUnit("m"); // no picker open: nothing
    EXPECT_EQ(state.toUnit(), "mi");
    state.openPicker(ConverterState::Side::To);
    EXPECT_EQ(state.picking(), ConverterState::Side::To);
    // Both sides may hold the same unit; km to km gives the input back.
    state.pickUnit("km");
    EXPECT_EQ(state.picking(), ConverterState::Side::None);
    EXPECT_EQ(stored(ConverterState::toKey), "km");
    EXPECT_EQ(state.result(), "1");
    // Closing without a pick writes nothing, so the "from" key is still absent.
    state.openPicker(ConverterState::Side::From);
    state.closePicker();
    EXPECT_FALSE(defaults.contains(ConverterState::fromKey));
    EXPECT_EQ(state.picking(), ConverterState::Side::None);
}

TEST_F(ConverterStateTest, LargeResultsUseExponents)
{
    state.openPicker(ConverterState::Side::To);
    state.pickUnit("m");
    state.setInput("1e15");
    EXPECT_EQ(state.result(), "1e+18");
}

TEST_F(ConverterStateTest, StoredUnitsTheTableDoesNotKnowShowADash)
{
    defaults.setString(ConverterState::fromKey, "parsec");
    EXPECT_EQ(state.result(), "\u2014");
    // Unlike "parsec", "kg" is a known unit, but of mass, so it cannot pair with miles.
    defaults.setString(ConverterState::fromKey, "kg");
    EXPECT_EQ(state.result(), "\u2014");
}

// Below absolute zero the result is a dash with the reason under it; a dash for text that is no
// number needs none.
TEST_F(ConverterStateTest, BelowAbsoluteZeroShowsADashAndSaysWhy)
{
    state.selectDimension(int(Calc::Dimension::Temperature));
    // "-4o" ends in a letter, so it is no number and gets no note. Absolute zero itself is valid
    // in each scale: 0 K, -273.15 °C and -459.67 °F all convert.
    const struct {
        const char *from, *to, *input, *result, *note;
    } cases[] = {
        {"k", "f", "-4o", "\u2014", ""}, {"k", "f", "-40", "\u2014", "Below absolute zero"},
        {"k", "c", "0", "-273.15", ""},  {"c", "k", "-273.15", "0", ""},
        {"f", "k", "-459.67", "0", ""},  {"f", "c", "-500", "\u2014", "Below absolute zero"},
        {"f", "c", "-40", "-40", ""},    {"c", "f", "-300", "\u2014", "Below absolute zero"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.input);
        defaults.setString(ConverterState::fromKey, QString::fromUtf8(c.from));
        defaults.setString(ConverterState::toKey, QString::fromUtf8(c.to));
        state.setInput(QString::fromUtf8(c.input));
        EXPECT_EQ(state.result(), QString::fromUtf8(c.result));
        EXPECT_EQ(state.note(), QString::fromUtf8(c.note));
    }
    // The note goes with the result it explains: -300 °F is no such temperature.
    QSignalSpy results(&state, &ConverterState::resultChanged);
    // The last case left -300 with °C to °F. Swapped, it reads as °F: (-300 - 32) × 5 / 9 =
    // -184.444, which is above absolute zero.
    state.swapUnits();
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(state.result(), "-184.444");
    EXPECT_EQ(state.note(), "");
}
