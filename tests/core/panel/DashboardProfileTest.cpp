/*
 * Checks the fixed cycle of dashboard profiles, Quick to Work to Personal and back to Quick, and
 * how a stored text outside it is treated.
 */
#include "panel/DashboardProfile.h"

#include <gtest/gtest.h>

TEST(DashboardProfile, CyclesThroughTheThreeProfilesAndSendsUnknownValuesToWork)
{
    const struct {
        const char *stored;
        const char *next;
    } cases[] = {
        {"Quick", "Work"},
        {"Work", "Personal"},
        {"Personal", "Quick"},
        // Exact, case-sensitive match; anything else counts as the first profile.
        {"quick", "Work"},
        {"WORK", "Work"},
        {"", "Work"},
        {"Gaming", "Work"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DashboardProfile::next(QString::fromUtf8(c.stored)), QString::fromUtf8(c.next)) << c.stored;
}

TEST(DashboardProfile, DefaultIsTheFirstProfile)
{
    // An unknown value steps to Work because it counts as this first entry, so the default and the
    // list order must agree.
    EXPECT_EQ(DashboardProfile::all().value(0), QString::fromUtf8(DashboardProfile::defaultValue));
    EXPECT_EQ(DashboardProfile::all(), (QStringList{"Quick", "Work", "Personal"}));
}
