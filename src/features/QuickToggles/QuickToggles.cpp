#include "QuickToggles.h"

#include <QGuiApplication>
#include <QPalette>

bool QuickToggles::isDarkMode()
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}
