#pragma once

#include <QColor>
#include <QString>

// What the tray icon looks like on this desktop. The icon sits on the desktop's panel, whose
// colour no tray protocol tells us, so it follows what the desktop does say: its name and its
// light or dark preference. The menu is drawn by the tray host, in the desktop's own style.
namespace TrayLook {

// The desktop's own settings, as read at launch and on every change.
struct Desktop {
    QString currentDesktop; // XDG_CURRENT_DESKTOP, colon separated
    QString colorScheme; // org.gnome.desktop.interface color-scheme
    QString gtkTheme; // org.gnome.desktop.interface gtk-theme
};

enum class Tone { Light, Dark };

// The tone of the desktop's windows and menus.
Tone desktopTone(const Desktop &desktop);
// The tone of the panel the tray lives in: GNOME Shell's top bar is dark whatever the scheme;
// other panels follow the desktop's theme.
Tone panelTone(const Desktop &desktop);
// Light ink on a dark panel, dark ink on a light one.
QColor iconInk(Tone panel);
// What the icon stands on where the tray's own background cannot be read.
QColor panelGround(Tone panel);

}
