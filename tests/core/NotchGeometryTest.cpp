/*
 * Checks how a screen description becomes a notch geometry. Made-up screens go through probe and
 * are compared with a table, geometries are compared with each other, and the primary Qt screen
 * passes through describeScreen into probe. That last path needs a running QGuiApplication with at
 * least one screen.
 */
#include "NotchGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NotchGeometry, ProbeTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QRectF builtIn(0, 0, 1512, 982);
    struct Row {
        const char *what;
        ScreenDescription screen;
        double width;
        double height;
        bool physical;
    };
    // With a positive inset, the width is the frame's width less both side areas, a missing one
    // counting as 0: 1512 - 640 - 640 = 232, or 872 with one area. 1512 - 700 - 700 = 112 is
    // raised to 120, which a NaN area also gives. A zero, negative or NaN inset yields 196 by 32,
    // even when areas are reported.
    const Row rows[] = {
        {"a physical notch between two side areas", {"Built-in", builtIn, 32, 640, 640}, 232, 32, true},
        {"areas leave less than the minimum", {"Built-in", builtIn, 38, 700, 700}, 120, 38, true},
        {"a physical notch without side areas", {"Built-in", builtIn, 32, std::nullopt, std::nullopt}, 1512, 32, true},
        {"only one area reported", {"Built-in", builtIn, 32, 640, std::nullopt}, 872, 32, true},
        {"area width not a number", {"Built-in", builtIn, 32, nan, 640}, 120, 32, true},
        {"external screen", {"HDMI-1", QRectF(1512, 0, 2560, 1440), 0, std::nullopt, std::nullopt}, 196, 32, false},
        {"inset not a number", {"DP-2", QRectF(0, 0, 1920, 1080), nan, 640, 640}, 196, 32, false},
        {"negative inset", {"DP-3", QRectF(0, 0, 1920, 1080), -4, std::nullopt, std::nullopt}, 196, 32, false},
    };
    for (const Row &row : rows) {
        const NotchGeometry g = NotchGeometry::probe(row.screen);
        EXPECT_EQ(g.notchWidth, row.width) << row.what;
        EXPECT_EQ(g.notchHeight, row.height) << row.what;
        EXPECT_EQ(g.hasPhysicalNotch, row.physical) << row.what;
        EXPECT_EQ(g.screenFrame, row.screen.frame) << row.what;
    }
}

TEST(NotchGeometry, EqualityComparesEveryField)
{
    const NotchGeometry a{QRectF(0, 0, 1920, 1080), 196, 32, false};
    // The extra parentheses keep the macro from splitting the braced initializer at its commas.
    EXPECT_EQ(a, (NotchGeometry{QRectF(0, 0, 1920, 1080), 196, 32, false}));
    EXPECT_NE(a, (NotchGeometry{QRectF(1, 0, 1920, 1080), 196, 32, false}));
    EXPECT_NE(a, (NotchGeometry{QRectF(0, 0, 1920, 1080), 196, 32, true}));
    EXPECT_EQ(NotchLayout{a}, NotchLayout{a});
}

TEST(NotchGeometry, QtScreensHaveNoTopInset)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // ASSERT ends the test on null, since the next line dereferences the pointer.
    ASSERT_NE(screen, nullptr);
    const ScreenDescription d = describeScreen(*screen);
    EXPECT_EQ(d.name, screen->name());
    EXPECT_EQ(d.frame, QRectF(screen->geometry()));
    const NotchGeometry g = NotchGeometry::probe(d);
    EXPECT_FALSE(g.hasPhysicalNotch);
    EXPECT_EQ(g.notchWidth, 196);
    EXPECT_EQ(g.notchHeight, 32);
}
