#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The 24 module tabs, in declaration order, each named after the label the user sees (its
// views' folder too). In memory only; never stored, so a rename changes no file on disk. The
// one list of them: QML reads the same enum as "Tab" (Tab.NowPlaying).
namespace TabEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Tab)
enum class NotchTab {
    Dashboard,
    NowPlaying,
    Calendar,
    DayProgress,
    Todo,
    Notes,
    Pomodoro,
    AICoding,
    CodeHosting,
    System,
    Bluetooth,
    ScreenTime,
    Audio,
    Battery,
    Toggles,
    Shelf,
    Clipboard,
    Launcher,
    Translation,
    QuickAI,
    ColorPicker,
    Converter,
    WorldClocks,
    Settings,
};
Q_ENUM_NS(NotchTab)
}
using TabEnum::NotchTab;

// The eight hubs, in rail order; QML reads them as "Hub" (Hub.Media).
namespace HubEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Hub)
enum class ModuleHub {
    Home,
    Media,
    Plan,
    Dev,
    System,
    Files,
    Tools,
    Settings,
};
Q_ENUM_NS(ModuleHub)
}
using HubEnum::ModuleHub;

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
class HubNavStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    NotchTab module(ModuleHub hub) const;
    void remember(NotchTab tab);

private:
    QHash<ModuleHub, NotchTab> m_last;
};
