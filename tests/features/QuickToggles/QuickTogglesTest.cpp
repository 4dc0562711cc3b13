#include "QuickToggles.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

TEST(QuickToggles, DarkModeFollowsThePaletteTheDesktopGave)
{
    const QPalette original = QGuiApplication::palette();

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(QuickToggles::isDarkMode());

    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, QColor(20, 20, 20));
    QGuiApplication::setPalette(light);
    EXPECT_FALSE(QuickToggles::isDarkMode());

    QGuiApplication::setPalette(original);
}
