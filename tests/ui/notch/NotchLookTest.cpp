/*
 * Pins the rules for how the notch looks, which NotchLook computes from plain values, so no view
 * or engine is needed. NotchLook::of turns the open, physical and widened flags, the external
 * style and a reduced-transparency flag into fill, rim, hint, shadow and glow. The static helpers
 * isWidened and wingContent are checked on their own.
 */
#include "notch/NotchLook.h"

#include <gtest/gtest.h>

TEST(NotchLook, FillRimAndHintPerScreenKindAndStyle)
{
    using S = ExternalNotchStyle;
    // The four values after the name are the input, the last three the expected look. With the
    // Hidden style the bare hardware notch is filled and the external one is not, so the physical
    // flag outweighs the style.
    struct Case {
        const char *name;
        bool open, physical, widened;
        S style;
        bool filled, bodyVisible, showHint;
    } cases[] = {
        {"open", true, false, false, S::Hidden, true, true, false},
        {"bare hardware notch", false, true, false, S::Hidden, true, false, false},
        {"widened, any screen", false, false, true, S::Hidden, true, true, false},
        {"widened hardware notch", false, true, true, S::Pill, true, true, false},
        {"external, full", false, false, false, S::Full, true, false, false},
        {"external, pill", false, false, false, S::Pill, false, false, true},
        {"external, hidden", false, false, false, S::Hidden, false, false, false},
    };
    for (const Case &c : cases) {
        const NotchLook look = NotchLook::of(c.open, c.physical, c.widened, c.style, false);
        EXPECT_EQ(look.filled, c.filled) << c.name;
        EXPECT_EQ(look.bodyVisible, c.bodyVisible) << c.name;
        EXPECT_EQ(look.showHint, c.showHint) << c.name;
        // No rim means no drop shadow either.
        EXPECT_EQ(look.shadowOpacity > 0, c.bodyVisible) << c.name;
    }
}

TEST(NotchLook, ShadowsAndGlow)
{
    const NotchLook open = NotchLook::of(true, false, false, ExternalNotchStyle::Pill, false);
    EXPECT_DOUBLE_EQ(open.shadowOpacity, 0.6);
    EXPECT_DOUBLE_EQ(open.shadowRadius, 20);
    EXPECT_DOUBLE_EQ(open.shadowOffsetY, 8);
    EXPECT_DOUBLE_EQ(open.glowOpacity, 0.42);
    EXPECT_DOUBLE_EQ(open.glowRadius, 36);

    // A closed pill has no shadow by the table above; being widened gives it this smaller one.
    const NotchLook wings = NotchLook::of(false, false, true, ExternalNotchStyle::Pill, false);
    EXPECT_DOUBLE_EQ(wings.shadowOpacity, 0.4);
    EXPECT_DOUBLE_EQ(wings.shadowRadius, 7);
    EXPECT_DOUBLE_EQ(wings.shadowOffsetY, 2);
    EXPECT_DOUBLE_EQ(wings.glowOpacity, 0);

    // Reduced transparency drops the glow, not the shadow.
    const NotchLook reduced = NotchLook::of(true, false, false, ExternalNotchStyle::Pill, true);
    EXPECT_DOUBLE_EQ(reduced.glowOpacity, 0);
    EXPECT_DOUBLE_EQ(reduced.shadowOpacity, 0.6);
}

TEST(NotchLook, WingsAndTheirContent)
{
    // One unit over the base width is not yet widened: 197 - 196 = 1 fails, 197.5 - 196 = 1.5
    // passes.
    EXPECT_FALSE(NotchLook::isWidened(197, 196));
    EXPECT_TRUE(NotchLook::isWidened(197.5, 196));
    // The first flag wins over the other two. The second gives Music together with the third, and
    // clearing either of them gives None.
    EXPECT_EQ(NotchLook::wingContent(true, true, true), NotchLook::Wing::Activity);
    EXPECT_EQ(NotchLook::wingContent(false, true, true), NotchLook::Wing::Music);
    EXPECT_EQ(NotchLook::wingContent(false, false, true), NotchLook::Wing::None);
    EXPECT_EQ(NotchLook::wingContent(false, true, false), NotchLook::Wing::None);
}
