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
    const auto named = [&names](const char *name) {
        return names.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    // Flashback and Classic keep a panel drawn in the GTK theme; the Shell's own bar is dark.
    if (named("GNOME") && !named("GNOME-Flashback") && !named("GNOME-Classic"))
        return Tone::Dark;
    return desktopTone(desktop);
}

QColor iconInk(Tone panel)
{
    return panel == Tone::Dark ? QColor(0xff, 0xff, 0xff) : QColor(0x2e, 0x34, 0x36);
}

QPalette menuPalette(Tone tone)
{
    const bool dark = tone == Tone::Dark;
    const QColor window = dark ? QColor(0x30, 0x30, 0x30) : QColor(0xfa, 0xfa, 0xfa);
    const QColor text = dark ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x2e, 0x34, 0x36);
    const QColor highlight(0x35, 0x84, 0xe4);
    QPalette palette(window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QColor muted = text;
    muted.setAlphaF(0.45);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    return palette;
}

}
