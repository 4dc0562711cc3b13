#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Views hold tabs and hubs as ints (QML enum values must start upper case); these two
// singletons, "Tabs" and "Hubs" in QML, name them and answer what NotchTab.h answers in C++.
class NotchTabs : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Tabs)
    QML_SINGLETON
    Q_PROPERTY(QList<int> all READ all CONSTANT)

public:
    // Same order as NotchTab.
    enum Tab {
        Dashboard, NowPlaying, Calendar, DayProgress, Todo, Notes, Timer, Developer, CodeHosting,
        Glances, Bluetooth, ScreenTime, AudioSwitcher, BatteryHealth, QuickToggles, Shelf,
        Clipboard, Launcher, Translation, QuickAI, ColorPicker, Calculator, WorldClock, Settings,
    };
    Q_ENUM(Tab)

    using QObject::QObject;

    QList<int> all() const;
    Q_INVOKABLE QString label(int tab) const;
    Q_INVOKABLE QStringList glyph(int tab) const;
    Q_INVOKABLE int hub(int tab) const;
};

class ModuleHubs : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Hubs)
    QML_SINGLETON
    Q_PROPERTY(QList<int> all READ all CONSTANT)

public:
    // Same order as ModuleHub: the rail's order.
    enum Hub { Home, Media, Plan, Dev, System, Files, Tools, Settings };
    Q_ENUM(Hub)

    using QObject::QObject;

    QList<int> all() const;
    Q_INVOKABLE QString label(int hub) const;
    Q_INVOKABLE QList<int> modules(int hub) const;
    Q_INVOKABLE QStringList glyph(int hub) const;
    Q_INVOKABLE int containing(int tab) const;
    // HubNavStore.shared: the tab to show when the user picks `hub`, and recording a tab.
    Q_INVOKABLE int lastTab(int hub) const;
    Q_INVOKABLE void remember(int tab) const;
};
