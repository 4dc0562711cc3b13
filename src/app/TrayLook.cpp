#include "TrayLook.h"

namespace TrayLook {

Tone desktopTone(const Desktop &desktop)
{
    if (desktop.colorScheme == QLatin1String("prefer-dark"))
        return Tone::Dark;
    if (desktop.colorScheme == QLatin1String("prefer-light"))
        return Tone::Light;
    // Older desktops pick a dark variant of the theme by name ("Adwaita-dark", "Arc-Dark").
    return desktop.gtkTheme.contains(QLatin1String("dark"), Qt::CaseInsensitive) ? Tone::Dark : Tone::Light;
}

Tone panelTone(const Desktop &desktop)
{
    const QStringList names = desktop.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto named = [&names](const char *name) { return names.contains(QLatin1String(name), Qt::CaseInsensitive); };
    // Flashback and Classic keep a panel drawn in the GTK theme; the Shell's own bar is dark.
    if (named("GNOME") && !named("GNOME-Flashback") && !named("GNOME-Classic"))
        return Tone::Dark;
    return desktopTone(desktop);
}

QColor iconInk(Tone panel)
{
    return panel == Tone::Dark ? QColor(0xff, 0xff, 0xff) : QColor(0x2e, 0x34, 0x36);
}

QColor panelGround(Tone panel)
{
    return panel == Tone::Dark ? QColor(0x24, 0x24, 0x24) : QColor(0xf6, 0xf5, 0xf4);
}

}
