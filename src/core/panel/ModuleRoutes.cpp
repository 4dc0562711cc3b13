#include "ModuleRoutes.h"

#include "Views.h"

ModuleRoutes::Route ModuleRoutes::route(NotchTab tab)
{
    const QString vm = QStringLiteral("vm");
    switch (tab) {
    case NotchTab::Dashboard:
        return {QStringLiteral("dashboard"), QStringLiteral("DashboardView"), {vm}, {}};
    case NotchTab::NowPlaying:
        return {QStringLiteral("nowplaying"),
                QStringLiteral("NowPlayingView"),
                {vm, QStringLiteral("artworkNamespace")},
                {}};
    case NotchTab::Calendar:
        return {QStringLiteral("calendar"), QStringLiteral("CalendarView"), {vm}, {}};
    case NotchTab::DayProgress:
        return {QStringLiteral("calendar"), QStringLiteral("DayProgressView"), {}, {}};
    case NotchTab::Todo:
        return {QStringLiteral("plan"), QStringLiteral("TodoView"), {}, {}};
    case NotchTab::Notes:
        return {QStringLiteral("plan"), QStringLiteral("NotesModuleView"), {}, {}};
    case NotchTab::Timer:
        return {QStringLiteral("timer"), QStringLiteral("TimerTabView"), {}, {}};
    case NotchTab::Developer:
        return {QStringLiteral("developer"), QStringLiteral("DeveloperView"), {}, {}};
    case NotchTab::CodeHosting:
        return {QStringLiteral("codehost"), QStringLiteral("CodeHostingView"), {vm}, {}};
    case NotchTab::Glances:
        return {QStringLiteral("glances"), QStringLiteral("GlancesView"), {}, {}};
    case NotchTab::Bluetooth:
        return {QStringLiteral("devices"), QStringLiteral("BluetoothView"), {}, {}};
    case NotchTab::ScreenTime:
        return {QStringLiteral("screentime"), QStringLiteral("ScreenTimeView"), {}, {}};
    case NotchTab::AudioSwitcher:
        return {QStringLiteral("audio"),
                QStringLiteral("AudioSwitcherView"),
                {QStringLiteral("accent")},
                QStringLiteral("coral")};
    case NotchTab::BatteryHealth:
        return {QStringLiteral("battery"), QStringLiteral("BatteryHealthView"), {}, {}};
    case NotchTab::QuickToggles:
        return {QStringLiteral("quicktoggles"), QStringLiteral("QuickTogglesView"), {}, {}};
    case NotchTab::Shelf:
        return {QStringLiteral("shelf"), QStringLiteral("ShelfView"), {vm}, {}};
    case NotchTab::Clipboard:
        return {QStringLiteral("files"), QStringLiteral("ClipboardView"), {}, {}};
    case NotchTab::Launcher:
        return {QStringLiteral("tools"), QStringLiteral("LauncherView"), {}, {}};
    case NotchTab::Translation:
        return {QStringLiteral("translation"), QStringLiteral("TranslationView"), {vm}, {}};
    case NotchTab::QuickAI:
        return {QStringLiteral("quickai"), QStringLiteral("QuickAIView"), {vm}, {}};
    case NotchTab::ColorPicker:
        return {QStringLiteral("tools"),
                QStringLiteral("ColorPickerView"),
                {QStringLiteral("accent")},
                QStringLiteral("translation")};
    case NotchTab::Calculator:
        return {QStringLiteral("tools"), QStringLiteral("ConverterView"), {}, {}};
    case NotchTab::WorldClock:
        return {QStringLiteral("worldclock"),
                QStringLiteral("WorldClockView"),
                {QStringLiteral("accent")},
                QStringLiteral("plan")};
    case NotchTab::Settings:
        return {QStringLiteral("settings"), QStringLiteral("SettingsPanelView"), {}, {}};
    }
    return {};
}

QUrl ModuleRoutes::url(const Route &route)
{
    return Views::url(route.folder, route.view);
}
