#pragma once

#include "ActiveApplicationSource.h"
#include "DesktopEntries.h"

#include <QList>
#include <QString>

// What a window says about the program it belongs to.
struct WindowFacts {
    // WM_CLASS: instance and class; both empty without the property.
    QString instance;
    QString wmClass;
    // Basename of the executable of the window's _NET_WM_PID process; empty when unknown.
    QString executable;
    // The root, a desktop-type window, or no window at all.
    bool isDesktop = false;
};

namespace ApplicationMatch {
// The application a window belongs to, by the first of: an entry whose StartupWMClass equals the
// class, then the instance; an entry whose id equals either, ignoring case; an entry whose program
// is the executable; else the class itself (an application without an entry is still one). No
// identifier for the desktop or without WM_CLASS. Entries shown in menus win over hidden ones.
ActiveApplication identify(const WindowFacts &window, const QList<DesktopEntry> &entries);
ActiveApplication fromEntry(const DesktopEntry &entry);
}
