#pragma once

#include "NotchTab.h"
#include "panel/ModuleRoutes.h"

#include <QColor>

// Everything that differs from tab to tab, one row each (NotchTab.cpp). A row names its own tab,
// so a row out of step with the enum is found, never read as its neighbour's (NotchTabTest).
struct TabRow {
    NotchTab tab;
    ModuleHub hub;
    const char *label; // marked for translation, translated when asked for
    const QStringList *glyph; // a catalogue member, shared
    // The open panel's accent while the tab shows; a tab that follows the music takes the
    // album's colour while music is present.
    const QColor &(*accent)();
    bool accentFollowsMusic;
    ModuleRoutes::Route route;
};

namespace Tabs {
// In enum order; a tab without a row (or with two) stops the program at its first look.
const QList<TabRow> &rows();
const TabRow &row(NotchTab tab);
}
