/*
 * Pins down the rules that pick the screens to use and size the window on them, mostly as tables
 * of inputs and expected results. A closed wing width feeds closedSize, and interactiveRect turns
 * that size into a rectangle in window coordinates. The last table decides whether some window
 * covers a given screen.
 */
#include "NotchRules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace NotchRules;

namespace {
ScreenDescription builtIn()
{
    return {QStringLiteral("eDP-1"), QRectF(0, 0, 1512, 982), 32, 640, 640};
}
// The zero inset is what makes this screen count as having no notch; x only sets its place on the
// desktop.
ScreenDescription external(const char *name, double x)
{
    return {QString::fromLatin1(name), QRectF(x, 0, 1920, 1080), 0, std::nullopt, std::nullopt};
}
}

TEST(targetScreens, Table)
{
    struct Row {
        const char *what;
        QList<ScreenDescription> screens;
        bool allDisplays;
        std::optional<qsizetype> main;
        QList<qsizetype> expected;
    };
    // Results are indexes into screens. Without allDisplays the first notched screen wins, even
    // over main; failing that, main is used if it is a valid index, else 0. So main 4 in a list of
    // one gives 0, while an empty list gives an empty result in both modes.
    const Row rows[] = {
        {"notched built-in wins over an external main screen", {external("HDMI-1", 0), builtIn()}, false, 0, {1}},
        {"first notched screen of several", {builtIn(), builtIn()}, false, 1, {0}},
        {"only external screens: the main one", {external("HDMI-1", 0), external("DP-1", 1920)}, false, 1, {1}},
        {"no main screen named: the first", {external("HDMI-1", 0), external("DP-1", 1920)}, false, std::nullopt, {0}},
        {"a main screen not in the list: the first", {external("HDMI-1", 0)}, false, 4, {0}},
        {"all displays, in the system's order",
         {external("HDMI-1", 0), builtIn(), external("DP-1", 3432)},
         true,
         0,
         {0, 1, 2}},
        {"no screens", {}, false, std::nullopt, {}},
        {"no screens, all displays", {}, true, std::nullopt, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(targetScreens(row.screens, row.allDisplays, row.main), row.expected) << row.what;
}

TEST(panelFrame, CentredOnTheScreenTopEdge)
{
    // Half the panel's width is 390, so x is 960 - 390 = 570 here and 1920 + 1280 - 390 = 2810
    // below, where the screen's top of 200 is kept.
    EXPECT_EQ(panelFrame(QRectF(0, 0, 1920, 1080)), QRectF(570, 0, 780, 418));
    EXPECT_EQ(panelFrame(QRectF(1920, 200, 2560, 1440)), QRectF(2810, 200, 780, 418));
}

TEST(closedWindowHeight, TheNotchAndItsShadowInWholePixelsNeverMoreThanThePanel)
{
    // The shadow adds 16: 32 becomes 48, 37.5 gives 53.5 and rounds up to 54, and 600 is cut to
    // panelHeight.
    EXPECT_EQ(closedWindowHeight(32), 48);
    EXPECT_EQ(closedWindowHeight(37.5), 54);
    EXPECT_EQ(closedWindowHeight(600), panelHeight);
}

TEST(closedWing, ActivityReplacesTheMusicWing)
{
    struct Row {
        bool showMusic;
        bool session;
        std::optional<double> activity;
        double wing;
    };
    // Music gives 42 only when showMusic and session are both true. An activity replaces it
    // whatever the flags, and 0 is a value, not an absent activity.
    const Row rows[] = {
        {true, true, std::nullopt, 42},
        {true, false, std::nullopt, 0},
        {false, true, std::nullopt, 0},
        {true, true, 78, 78},
        {true, true, 66, 66},
        {false, false, 78, 78},
        {true, true, 0, 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(closedWing(row.showMusic, row.session, row.activity), row.wing)
            << row.showMusic << row.session << row.activity.value_or(-1);
    const NotchGeometry g{QRectF(0, 0, 1512, 982), 232, 32, true};
    // The wing is added on both sides: 232 + 2 * 42 = 316.
    EXPECT_EQ(closedSize(g, 42), QSizeF(316, 32));
    EXPECT_EQ(closedSize(g, 0), QSizeF(232, 32));
}

TEST(interactiveRect, ClosedAndOpenExamples)
{
    // Window coordinates, y downwards: the rectangle always hangs from the window's top edge.
    const NotchGeometry notch{QRectF(0, 0, 1920, 1080), 200, 32, false};
    struct Row {
        const char *what;
        bool open;
        QSizeF shown;
        QRectF expected;
    };
    // The rectangle is centred in the 780 wide panel. Closed, it gains 4 on each side: 200 + 84 +
    // 8 = 292, at x = (780 - 292) / 2 = 244. Open, it gains 8 on each side and below: 660 + 16 =
    // 676 and 308 + 8 = 316.
    const Row rows[] = {
        {"closed with music wings", false, closedSize(notch, closedWing(true, true, std::nullopt)),
         QRectF(244, 0, 292, 32)},
        {"closed with an activity of wing 78", false, closedSize(notch, closedWing(true, true, 78)),
         QRectF(208, 0, 364, 32)},
        {"open", true, QSizeF(660, 308), QRectF(52, 0, 676, 316)},
        {"open on Now Playing with lyrics", true, QSizeF(660, 332), QRectF(52, 0, 676, 340)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(interactiveRect(row.open, row.shown), row.expected) << row.what;
}

TEST(displayHasFullscreenWindow, Table)
{
    const QRectF screen(1920, 0, 2560, 1440);
    struct Row {
        const char *what;
        QList<WindowDescription> windows;
        bool expected;
    };
    // Only windows whose first number is 0 count. An origin 2 off passes and 3 fails; a size 3
    // short passes and 4 fails, while a larger one is fine. Missing or NaN geometry never matches,
    // and one match anywhere in the list is enough.
    const Row rows[] = {
        {"exact cover", {{0, screen}}, true},
        {"3 points narrower", {{0, QRectF(1920, 0, 2557, 1440)}}, true},
        {"4 points narrower", {{0, QRectF(1920, 0, 2556, 1440)}}, false},
        {"3 points shorter", {{0, QRectF(1920, 0, 2560, 1437)}}, true},
        {"4 points shorter", {{0, QRectF(1920, 0, 2560, 1436)}}, false},
        {"larger than the screen", {{0, QRectF(1920, 0, 2600, 1500)}}, true},
        {"origin 2 points off", {{0, QRectF(1922, 2, 2560, 1440)}}, true},
        {"origin 3 points off", {{0, QRectF(1923, 0, 2560, 1440)}}, false},
        {"origin 3 points down", {{0, QRectF(1920, 3, 2560, 1440)}}, false},
        {"on another screen", {{0, QRectF(0, 0, 1920, 1080)}}, false},
        {"not an ordinary window", {{-1, screen}, {2, screen}}, false},
        {"no geometry", {{0, std::nullopt}}, false},
        {"geometry not a number", {{0, QRectF(std::numeric_limits<double>::quiet_NaN(), 0, 2560, 1440)}}, false},
        {"a later window covers", {{0, QRectF(2000, 100, 800, 600)}, {3, screen}, {0, screen}}, true},
        {"no windows", {}, false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(displayHasFullscreenWindow(screen, row.windows), row.expected) << row.what;
}
