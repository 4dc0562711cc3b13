#include "ModuleRoutes.h"

ModuleRoutes::Route ModuleRoutes::route(NotchTab tab)
{
    const QString vm = QStringLiteral("vm");
    switch (tab) {
    case NotchTab::dashboard:
        return {QStringLiteral("DashboardView"), {vm}, {}};
    case NotchTab::nowPlaying:
        return {QStringLiteral("NowPlayingView"), {vm, QStringLiteral("artworkNamespace")}, {}};
    case NotchTab::calendar:
        return {QStringLiteral("CalendarView"), {vm}, {}};
    case NotchTab::dayProgress:
        return {QStringLiteral("DayProgressView"), {}, {}};
    case NotchTab::todo:
        return {QStringLiteral("TodoView"), {vm}, {}};
    case NotchTab::notes:
        return {QStringLiteral("NotesModuleView"), {vm}, {}};
    case NotchTab::timer:
        return {QStringLiteral("TimerTabView"), {}, {}};
    case NotchTab::developer:
        return {QStringLiteral("DeveloperView"), {}, {}};
    case NotchTab::codeHosting:
        return {QStringLiteral("CodeHostingView"), {vm}, {}};
    case NotchTab::glances:
        return {QStringLiteral("GlancesView"), {}, {}};
    case NotchTab::bluetooth:
        return {QStringLiteral("BluetoothView"), {}, {}};
    case NotchTab::screenTime:
        return {QStringLiteral("ScreenTimeView"), {}, {}};
    case NotchTab::audioSwitcher:
        return {QStringLiteral("AudioSwitcherView"), {QStringLiteral("accent")}, QStringLiteral("coral")};
    case NotchTab::batteryHealth:
        return {QStringLiteral("BatteryHealthView"), {}, {}};
    case NotchTab::quickToggles:
        return {QStringLiteral("QuickTogglesView"), {}, {}};
    case NotchTab::shelf:
        return {QStringLiteral("ShelfView"), {vm}, {}};
    case NotchTab::clipboard:
        return {QStringLiteral("ClipboardView"), {}, {}};
    case NotchTab::launcher:
        return {QStringLiteral("LauncherView"), {}, {}};
    case NotchTab::translation:
        return {QStringLiteral("TranslationView"), {vm}, {}};
    case NotchTab::quickAI:
        return {QStringLiteral("QuickAIView"), {vm}, {}};
    case NotchTab::colorPicker:
        return {QStringLiteral("ColorPickerView"), {QStringLiteral("accent")}, QStringLiteral("translation")};
    case NotchTab::calculator:
        return {QStringLiteral("ConverterView"), {}, {}};
    case NotchTab::worldClock:
        return {QStringLiteral("WorldClockView"), {QStringLiteral("accent")}, QStringLiteral("plan")};
    case NotchTab::settings:
        return {QStringLiteral("SettingsPanelView"), {}, {}};
    }
    return {};
}
