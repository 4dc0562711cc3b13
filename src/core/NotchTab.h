#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The 24 module tabs, in declaration order. In memory only; never stored.
enum class NotchTab {
    dashboard,
    nowPlaying,
    calendar,
    dayProgress,
    todo,
    notes,
    timer,
    developer,
    codeHosting,
    glances,
    bluetooth,
    screenTime,
    audioSwitcher,
    batteryHealth,
    quickToggles,
    shelf,
    clipboard,
    launcher,
    translation,
    quickAI,
    colorPicker,
    calculator,
    worldClock,
    settings,
};

// The eight hubs, in rail order.
enum class ModuleHub {
    home,
    media,
    plan,
    dev,
    system,
    files,
    tools,
    settings,
};

namespace Tabs {
const QList<NotchTab> &allCases();
const QList<ModuleHub> &allHubs();

QString moduleLabel(NotchTab tab);
// Icon as SVG path-data strings on the 24 x 24 grid; the same list on every call.
const QStringList &glyph(NotchTab tab);

QString label(ModuleHub hub);
const QList<NotchTab> &modules(ModuleHub hub);
// A hub's icon is its first tab's glyph.
const QStringList &glyph(ModuleHub hub);
ModuleHub containing(NotchTab tab);
}

// Remembers, in memory, the tab last shown in each hub.
class HubNavStore {
public:
    static HubNavStore &shared();

    NotchTab module(ModuleHub hub) const;
    void remember(NotchTab tab);

private:
    QHash<ModuleHub, NotchTab> m_last;
};

Q_DECLARE_METATYPE(NotchTab)
Q_DECLARE_METATYPE(ModuleHub)
