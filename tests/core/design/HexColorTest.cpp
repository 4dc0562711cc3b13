/*
 * Checks which strings are read as hexadecimal colours and what they become, first through the
 * optional that parse returns, then through the variant that color hands to QML.
 */
#include "design/HexColor.h"

#include <gtest/gtest.h>

TEST(HexColor, AcceptedFormsGiveTheirColour)
{
    struct Case {
        const char *text;
        QColor expected;
    } cases[] = {
        {"#abc", QColor(170, 187, 204)},
        {"abc", QColor(170, 187, 204)},
        {" #AABBCC ", QColor(170, 187, 204)},
        {"\taabbcc\t", QColor(170, 187, 204)},
        {"\u00a0#1e90ff\u2003", QColor(0x1e, 0x90, 0xff)}, // other space separators count as spaces
        {"#1e90ff80", QColor(0x1e, 0x90, 0xff, 0x80)}, // the opacity pair comes last
        {"#00000000", QColor(0, 0, 0, 0)},
        {"FFFFFFff", QColor(255, 255, 255, 255)},
    };
    for (const auto &c : cases) {
        const auto color = HexColor::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(color.has_value()) << c.text;
        EXPECT_EQ(color->rgba(), c.expected.rgba()) << c.text;
        EXPECT_EQ(color->spec(), QColor::Rgb) << c.text;
    }
    // Hexadecimal 80 is 128, so the opacity is 128/255, about 0.502; the tolerance absorbs the
    // rounding of QColor's stored alpha.
    EXPECT_NEAR(HexColor::parse("#ffffff80")->alphaF(), 128.0 / 255.0, 1e-4);
}

TEST(HexColor, RefusedForms)
{
    // Four, five, seven and nine digits are refused, while three, six and eight pass above. Outer
    // spaces are trimmed there, but a newline or an inner space is not. 0x123456 has eight
    // characters, yet x is no digit.
    const char *cases[] = {
        "",       "#",      " ",     "#abcd", "#abcde",     "#abcdeff", "##abc",   "#abg", "#ggg",
        "#abc\n", "\n#abc", "# abc", "#a bc", "#abcdef012", "0x123456", "#１２３", // full-width digits are not hexadecimal
    };
    for (const char *text : cases)
        EXPECT_FALSE(HexColor::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(HexColor, QmlFormIsUndefinedWhenRefused)
{
    HexColor hex;
    EXPECT_FALSE(hex.color(QStringLiteral("#abcd")).isValid());
    EXPECT_EQ(hex.color(QStringLiteral("#abc")).value<QColor>(), QColor(170, 187, 204));
}
